#!/usr/bin/env bash
# Unpacks the Debian package (built by the packaging_build_deb fixture) into a temporary root and
# checks that every file is where the desktop and Debian look for it, that its dependencies cover
# the libraries the program links, and that the launcher it ships starts the game in the player's
# folder with the shipped data files.
#
# Environment: CL_DEB_DIR, CL_WORK_DIR, CL_HAVE_PROGRAM (1 once the game is built), CL_APP_ID,
# CL_APP_NAME, CL_GAME_DIR, CL_DATA_FILES, CL_BINDIR (the launcher's folder), CL_PROGRAM_REL,
# CL_SHARE_REL, CL_DATADIR, CL_MANDIR, CL_DOC_REL.
set -uo pipefail

if [ "${CL_HAVE_PROGRAM:-0}" != 1 ]; then
    echo "SKIPPED: the game program (CMake target corbelune) is not part of this build yet"
    exit 77
fi
read -r -a data_files <<<"$CL_DATA_FILES"

source "$(dirname "$0")/checks.sh"
fatal() {
    echo "FAIL: $*" >&2
    exit 1
}

work=$CL_WORK_DIR
rm -rf "$work"
mkdir -p "$work"
debs=("$CL_DEB_DIR"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fatal "no single .deb in $CL_DEB_DIR/out: ${debs[*]}"
deb=${debs[0]}
echo "package: $deb"
dpkg-deb -f "$deb"

check "the package is named $CL_APP_NAME" [ "$(dpkg-deb -f "$deb" Package)" = "$CL_APP_NAME" ]
check "the package is in the games section" [ "$(dpkg-deb -f "$deb" Section)" = games ]
# Debian's limit for the lines of the long description.
long=$(dpkg-deb -f "$deb" Description | tail -n +2)
check "the long description is there" [ -n "$long" ]
check "the description's lines fit 80 columns" [ -z "$(awk 'length > 80' <<<"$long")" ]

root=$work/root
dpkg -x "$deb" "$root" || fatal "dpkg -x failed"

# The files, exactly: nothing missing, nothing the desktop does not need (headers, test programs).
icons=$CL_DATADIR/icons/hicolor
expected=(
    "$CL_BINDIR/$CL_APP_NAME"
    "$CL_PROGRAM_REL"
    "$CL_DATADIR/applications/$CL_APP_ID.desktop"
    "$CL_DATADIR/metainfo/$CL_APP_ID.metainfo.xml"
    "$CL_DATADIR/mime/packages/$CL_APP_ID.xml"
    "$CL_MANDIR/man6/$CL_APP_NAME.6.gz"
    "$CL_MANDIR/fr/man6/$CL_APP_NAME.6.gz"
    "$CL_DOC_REL/copyright"
    "$CL_DOC_REL/changelog.gz"
    "$icons/48x48/apps/$CL_APP_ID.png"
    "$icons/128x128/apps/$CL_APP_ID.png"
    "$icons/256x256/apps/$CL_APP_ID.png"
    "$icons/scalable/apps/$CL_APP_ID.svg"
)
for f in "${data_files[@]}"; do expected+=("$CL_SHARE_REL/$f"); done
want=$(printf 'usr/%s\n' "${expected[@]}" | sort)
have=$(cd "$root" && find . ! -type d | sed 's|^\./||' | sort)
check "the package holds exactly the expected files" [ "$want" = "$have" ]
[ "$want" = "$have" ] || diff <(echo "$want") <(echo "$have") >&2

usr=$root/usr
check "the launcher is an executable shell script" [ -x "$usr/$CL_BINDIR/$CL_APP_NAME" ]
check "the launcher starts with #!/bin/sh" [ "$(head -n 1 "$usr/$CL_BINDIR/$CL_APP_NAME")" = "#!/bin/sh" ]
check "the program is an executable" [ -x "$usr/$CL_PROGRAM_REL" ]
check "the program is an ELF file" [ "$(head -c 4 "$usr/$CL_PROGRAM_REL" | od -An -c | tr -d ' ')" = '177ELF' ]
for f in "${data_files[@]}"; do
    check "$f is the file the build made" cmp -s "$usr/$CL_SHARE_REL/$f" "$CL_GAME_DIR/$f"
done

# Each PNG icon has the size of its folder (width and height from the IHDR chunk).
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
for size in 48 128 256; do
    icon=$usr/$icons/${size}x${size}/apps/$CL_APP_ID.png
    check "the ${size}px icon is a PNG" [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]
    check "the ${size}px icon is ${size}x${size}" [ "$(png_size "$icon")" = "${size}x${size}" ]
done
check "the scalable icon is an SVG" grep -q '<svg' "$usr/$icons/scalable/apps/$CL_APP_ID.svg"

# The desktop entry and the metadata as installed: valid, and naming the launcher and the icon.
desktop=$usr/$CL_DATADIR/applications/$CL_APP_ID.desktop
metainfo=$usr/$CL_DATADIR/metainfo/$CL_APP_ID.metainfo.xml
check "the installed desktop entry is valid" desktop-file-validate "$desktop"
check "the installed metadata is valid" appstreamcli validate --no-net "$metainfo"
check "the desktop entry starts the launcher with the file to open" grep -qx "Exec=$CL_APP_NAME %f" "$desktop"
check "the desktop entry names the icon" grep -qx "Icon=$CL_APP_ID" "$desktop"
# The window's WM_CLASS instance is the program's name: docks match the window to the entry.
check "the desktop entry names the window's class" grep -qx "StartupWMClass=$CL_APP_NAME" "$desktop"
check "the metadata launches the desktop entry" \
    grep -q "<launchable type=\"desktop-id\">$CL_APP_ID.desktop</launchable>" "$metainfo"
check "the metadata names the launcher" grep -q "<binary>$CL_APP_NAME</binary>" "$metainfo"

# The saved games' type: the desktop entry opens it, the metadata declares it, and the database
# made from the shipped definition gives it to *.CL names above OpenCL's *.cl (mime_type_test
# checks what Qt and GIO then answer).
mime=application/x-corbelune-save
check "the desktop entry opens the saved games" grep -qx "MimeType=$mime;" "$desktop"
check "the metadata declares the saved games" grep -q "<mediatype>$mime</mediatype>" "$metainfo"
mkdir -p "$work/mime/packages"
cp "$usr/$CL_DATADIR/mime/packages/$CL_APP_ID.xml" "$work/mime/packages/"
check_log=$work/mime.log
check "the type definition is accepted" update-mime-database "$work/mime" >"$check_log" 2>&1
check_log=
check "*.CL files are saved games" grep -qx "60:$mime:\*.cl" "$work/mime/globs2"
check "the type has its French name" grep -q "Partie sauvegardée du Corbelune" "$work/mime/packages/$CL_APP_ID.xml"

# The manual pages, English and French, read without a complaint from man; the changelog and the
# copyright file as Debian wants them.
for page in "$CL_MANDIR/man6/$CL_APP_NAME.6.gz" "$CL_MANDIR/fr/man6/$CL_APP_NAME.6.gz"; do
    check "$page is gzip-compressed" gzip -t "$usr/$page"
    check_log=$work/man.log
    check "$page formats without warnings" \
        sh -c 'LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$1" 2>"$2" >/dev/null && [ ! -s "$2" ]' \
        sh "$usr/$page" "$check_log"
    check_log=
done
check "the English page names the options" sh -c 'zcat "$1" | grep -qF -- "\\-\\-version"' sh "$usr/$CL_MANDIR/man6/$CL_APP_NAME.6.gz"
check "the French page is in French" sh -c 'zcat "$1" | grep -q "^.SH NOM"' sh "$usr/$CL_MANDIR/fr/man6/$CL_APP_NAME.6.gz"
check "the changelog is for this version" sh -c 'zcat "$1" | head -n 1 | grep -q "^$2 ($3) "' sh \
    "$usr/$CL_DOC_REL/changelog.gz" "$CL_APP_NAME" "$(dpkg-deb -f "$deb" Version)"
check "the copyright file is machine-readable" \
    grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "$usr/$CL_DOC_REL/copyright"
# The metadata's licence is every licence of the copyright file, in SPDX names.
spdx_of() { sed 's/^Expat$/MIT/; s/^GPL-3+$/GPL-3.0-or-later/'; }
licences=$(sed -n 's/^License: *//p' "$usr/$CL_DOC_REL/copyright" | spdx_of | sort -u)
project=$(sed -n 's|.*<project_license>\(.*\)</project_license>.*|\1|p' "$metainfo" | sed 's/ AND /\n/g' | sort -u)
check "the metadata's licence ($(echo $project)) is the copyright file's ($(echo $licences))" \
    [ "${licences:-none}" = "$project" ]
# The manual pages name the per-user files the README names.
for page in "$CL_MANDIR/man6/$CL_APP_NAME.6.gz" "$CL_MANDIR/fr/man6/$CL_APP_NAME.6.gz"; do
    for file in '~/.local/share/corbelune/statistics/statistics.json' '~/.config/corbelune/corbelune.conf'; do
        check "$page lists $file" sh -c 'zcat "$1" | grep -qxF ".I $2"' sh "$usr/$page" "$file"
    done
done

# Every library the program links directly comes from a package the package depends on.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
dep_names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/[[:space:]]//g' | sort -u)
needed=$(objdump -p "$usr/$CL_PROGRAM_REL" | awk '$1 == "NEEDED" { print $2 }')
check "the program links libraries" [ -n "$needed" ]
for lib in $needed; do
    path=$(ldd "$usr/$CL_PROGRAM_REL" | awk -v lib="$lib" '$1 == lib { print $3 }')
    owner=$( (dpkg -S "$(readlink -f "$path")" 2>/dev/null || dpkg -S "$path" 2>/dev/null) | head -n 1 | cut -d: -f1)
    check "$lib ($owner) is in Depends" grep -qx "$owner" <<<"$dep_names"
done
for pkg in libqt6widgets6 libqt6gui6 libqt6core6 libqt6svg6 libsdl2-2.0-0 gnome-cards-data \
    qt6-translations-l10n; do
    check "$pkg is in Depends" grep -qx "$pkg" <<<"$dep_names"
done
# The sound player looks up SDL_ResetHint, which SDL has from 2.24 on.
check "SDL2 is needed from 2.24 on" grep -qF "libsdl2-2.0-0 (>= 2.24)" <<<"$depends"
recommends=$(dpkg-deb -f "$deb" Recommends)
check "qt6-wayland is recommended ($recommends)" grep -qx qt6-wayland <<<"$(tr ',|' '\n\n' <<<"$recommends" | tr -d ' ')"
if apt-get -s install "$deb" >"$work/apt.log" 2>&1; then
    echo "apt-get accepts the package (simulated install)"
else
    cat "$work/apt.log" >&2
    check "apt-get can install the package" false
fi

# The shipped launcher, from the unpacked root, finds the shipped data beside it.
cat >"$work/fake-game" <<'EOF'
#!/bin/sh
pwd -P >"$FAKE_TRACE"
EOF
chmod +x "$work/fake-game"
env -i PATH="$PATH" HOME="$work/home" XDG_DATA_HOME="$work/xdg" FAKE_TRACE="$work/trace" \
    CORBELUNE_PROGRAM="$work/fake-game" "$usr/$CL_BINDIR/$CL_APP_NAME" >"$work/run.log" 2>&1
check "the shipped launcher runs: $(cat "$work/run.log")" [ -s "$work/trace" ]
check "the shipped launcher prints nothing" [ ! -s "$work/run.log" ]
check "the game starts in the player's folder" [ "$(cat "$work/trace")" = "$work/xdg/$CL_APP_NAME" ]
for f in "${data_files[@]}"; do
    check "$f reaches the player's folder" cmp -s "$work/xdg/$CL_APP_NAME/$f" "$CL_GAME_DIR/$f"
done

finish package
