#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a temporary root and checks that every file is where
# the desktop looks for it, that its dependencies cover the libraries the program links, and that
# the launcher it ships starts the game in the player's folder with the shipped data files.
#
# Environment: CL_CPACK, CL_BUILD_DIR, CL_WORK_DIR, CL_HAVE_PROGRAM (1 once the game is built),
# CL_APP_ID, CL_APP_NAME, CL_GAME_DIR, CL_DATA_FILES, CL_BINDIR, CL_PROGRAM_REL, CL_SHARE_REL,
# CL_DATADIR.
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
"$CL_CPACK" --config "$CL_BUILD_DIR/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fatal "cpack could not build the package"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fatal "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
echo "package: $deb"
dpkg-deb -f "$deb"

check "the package is named $CL_APP_NAME" [ "$(dpkg-deb -f "$deb" Package)" = "$CL_APP_NAME" ]
check "the package is in the games section" [ "$(dpkg-deb -f "$deb" Section)" = games ]

root=$work/root
dpkg -x "$deb" "$root" || fatal "dpkg -x failed"

# The files, exactly: nothing missing, nothing the desktop does not need (headers, test programs).
icons=$CL_DATADIR/icons/hicolor
expected=(
    "$CL_BINDIR/$CL_APP_NAME"
    "$CL_PROGRAM_REL"
    "$CL_DATADIR/applications/$CL_APP_ID.desktop"
    "$CL_DATADIR/metainfo/$CL_APP_ID.metainfo.xml"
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
check "the desktop entry starts the launcher" grep -qx "Exec=$CL_APP_NAME" "$desktop"
check "the desktop entry names the icon" grep -qx "Icon=$CL_APP_ID" "$desktop"
check "the metadata launches the desktop entry" \
    grep -q "<launchable type=\"desktop-id\">$CL_APP_ID.desktop</launchable>" "$metainfo"
check "the metadata names the launcher" grep -q "<binary>$CL_APP_NAME</binary>" "$metainfo"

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
for pkg in libqt6widgets6 libqt6gui6 libqt6core6 libsdl2-2.0-0; do
    check "$pkg is in Depends" grep -qx "$pkg" <<<"$dep_names"
done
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
