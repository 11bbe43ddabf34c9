#!/usr/bin/env bash
# Installs the built Debian package into this machine with apt-get, as a player would, and takes
# it away again:
#   - the launcher is on the PATH as /usr/games/corbelune, with its manual pages, and the saved
#     games' type reaches the system's MIME and desktop databases;
#   - `corbelune --version` answers without a display;
#   - started from the PATH under an X server of its own with a fresh HOME, the game maps its
#     window, makes the player's folder with the links to the installed data files and a 36-byte
#     CL.CFG, and ends with status 0 when its window is closed;
#   - `apt-get remove` leaves the machine as it was: the same packages in the same states, none of
#     the package's files left, the databases without the type.
# Root only (it changes the system): skipped otherwise. Skipped too when the package is already
# installed, since the test could not put the machine back as it found it. Whatever happens, a
# package this test installed is removed again before it ends.
#
# Environment: CL_DEB_DIR (where the package fixture put the package), CL_APP_NAME, CL_APP_ID,
# CL_DATA_FILES, CL_SHARE_REL.
set -uo pipefail

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIPPED: the install test installs the package into the system: run it as root"
    exit 77
fi
: "${CL_DEB_DIR:?}" "${CL_APP_NAME:?}" "${CL_APP_ID:?}" "${CL_DATA_FILES:?}" "${CL_SHARE_REL:?}"
read -r -a data_files <<<"$CL_DATA_FILES"
pkg=$CL_APP_NAME
mime=application/x-corbelune-save
for tool in apt-get dpkg Xvfb xdotool openbox flock; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/deps.sh)" >&2; exit 1; }
done
debs=("$CL_DEB_DIR"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no single .deb in $CL_DEB_DIR/out" >&2; exit 1; }
deb=$(readlink -f "${debs[0]}")

source "$(dirname "$0")/checks.sh"
started=$(date +%s)
tmp=$(mktemp -d)
installed_by_us=0
xvfb_pid= wm_pid= game_pid=

# One install test at a time on this machine, whichever build folder runs it.
exec 9>/var/lock/corbelune-install-test.lock
flock -w 900 9 || { echo "FAIL: another install test holds the lock" >&2; exit 1; }

remove_package() {
    apt-get remove -y -q -o DPkg::Lock::Timeout=300 "$pkg" >"$tmp/remove.log" 2>&1
    local rc=$?
    # A package without configuration files leaves nothing to purge; one that did would show as
    # "config-files": purged so that nothing of it stays.
    if dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q config-files; then
        dpkg --purge "$pkg" >>"$tmp/remove.log" 2>&1
    fi
    return $rc
}
cleanup() {
    local pid
    for pid in "$game_pid" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    if [ "$installed_by_us" = 1 ]; then
        echo "cleaning up: removing the package" >&2
        remove_package || cat "$tmp/remove.log" >&2
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

if dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed'; then
    echo "SKIPPED: $pkg is already installed here; the test installs only where it can leave the machine as it found it"
    exit 77
fi

# The machine before: every package and its state, and which of the package's paths exist.
packages() { dpkg-query -W -f='${Package}:${Architecture} ${Version} ${Status}\n' | sort; }
packages >"$tmp/packages.before"
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|; s|/$||' | grep -v '^$' | sort >"$tmp/paths"
while read -r p; do [ -e "$p" ] || [ -L "$p" ] && echo "$p"; done <"$tmp/paths" >"$tmp/existing.before"
grep -q "^$mime:" /usr/share/mime/globs2 2>/dev/null &&
    { echo "FAIL: $mime is already known to the MIME database" >&2; exit 1; }

# ---- install -----------------------------------------------------------------------------------
installed_by_us=1  # from here on, whatever happens, the package is taken away again
t0=$(date +%s)
if ! apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=300 "$deb" >"$tmp/install.log" 2>&1; then
    cat "$tmp/install.log" >&2
    echo "FAIL: apt-get could not install $deb" >&2
    exit 1
fi
echo "installed in $(($(date +%s) - t0)) s"
check "dpkg knows the package as installed" sh -c "dpkg-query -W -f='\${Status}' $pkg | grep -qx 'install ok installed'"
check "only the package itself was installed" \
    [ "$(comm -13 "$tmp/packages.before" <(packages) | cut -d' ' -f1)" = "$pkg:$(dpkg-deb -f "$deb" Architecture)" ]
dpkg -L "$pkg" | sort >"$tmp/installed-files"
echo "installed files:"
while read -r f; do [ -d "$f" ] || echo "  $f"; done <"$tmp/installed-files"

user_path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
check "the launcher is /usr/games/$pkg on the PATH" [ "$(PATH=$user_path command -v "$pkg")" = "/usr/games/$pkg" ]
check "man finds the English page" [ "$(man -L C -w 6 "$pkg")" = "/usr/share/man/man6/$pkg.6.gz" ]
check "man finds the French page" [ "$(man -L fr -w 6 "$pkg")" = "/usr/share/man/fr/man6/$pkg.6.gz" ]
check "the MIME database knows the saved games" grep -qx "60:$mime:\\*.cl" /usr/share/mime/globs2
check "the desktop database opens them with the game" \
    grep -q "^$mime=.*$CL_APP_ID.desktop" /usr/share/applications/mimeinfo.cache

# The version, with no display at all.
version=$(env -i PATH="$user_path" HOME="$tmp/version-home" LANG=C.UTF-8 "$pkg" --version 2>"$tmp/version.err")
rc=$?
check "corbelune --version succeeds" [ $rc -eq 0 ]
check "corbelune --version names the version" [ "$version" = "$pkg $(dpkg-deb -f "$deb" Version)" ]
check "corbelune --version says nothing else" [ ! -s "$tmp/version.err" ]

# ---- a real start -------------------------------------------------------------------------------
# An X server on the first free display, a window manager (for the close of the window), a fresh
# HOME.
exec 8>"$tmp/display"
Xvfb -displayfd 8 -screen 0 1024x768x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 8>&-
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
display=:$(head -n 1 "$tmp/display")
[ "$display" != : ] || { cat "$tmp/xvfb.log" >&2; echo "FAIL: Xvfb did not start" >&2; exit 1; }
home=$tmp/home
mkdir -p "$home"
# No session bus: an address that names no transport, or libdbus would start a dbus-daemon
# that outlives the test.
run_env=(env -i PATH="$user_path" HOME="$home" DISPLAY="$display" LANG=C.UTF-8
    XDG_RUNTIME_DIR="$tmp/runtime" SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS=disabled:)
mkdir -m 700 "$tmp/runtime"
"${run_env[@]}" openbox >"$tmp/openbox.log" 2>&1 &
wm_pid=$!

t0=$(date +%s)
"${run_env[@]}" "$pkg" >"$tmp/game.log" 2>&1 &
game_pid=$!
window=
for _ in $(seq 600); do
    window=$(DISPLAY=$display xdotool search --onlyvisible --name '^Jeu du Corbelune$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
check "the game's window maps" [ -n "$window" ]
[ -n "$window" ] && echo "window mapped after $(($(date +%s) - t0)) s"

user_dir=$home/.local/share/$pkg
check "the player's folder is made" [ -d "$user_dir" ]
for f in "${data_files[@]}"; do
    check "$f is linked from the install" [ "$(readlink "$user_dir/$f")" = "/usr/$CL_SHARE_REL/$f" ]
done
for _ in $(seq 100); do [ -s "$user_dir/CL.CFG" ] && break; sleep 0.1; done
check "CL.CFG holds the 36 bytes of the defaults" [ "$(stat -c %s "$user_dir/CL.CFG" 2>/dev/null)" = 36 ]

# Closed as a player closes it: the window manager's Alt+F4 asks the window to close; the splash
# screen is over first, since Alt+F4 would close it instead.
if [ -n "$window" ]; then
    for _ in $(seq 100); do
        [ "$(DISPLAY=$display xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | wc -l)" -le 1 ] && break
        sleep 0.1
    done
    for _ in $(seq 20); do
        DISPLAY=$display xdotool windowactivate --sync "$window" >/dev/null 2>&1
        DISPLAY=$display xdotool key --clearmodifiers alt+F4 >/dev/null 2>&1
        for _ in $(seq 10); do kill -0 "$game_pid" 2>/dev/null || break 2; sleep 0.1; done
    done
fi
if kill -0 "$game_pid" 2>/dev/null; then
    check "the game ends when its window is closed" false
else
    wait "$game_pid"
    rc=$?
    game_pid=
    check "the game ends with status 0 when its window is closed" [ $rc -eq 0 ]
fi
check "CL.CFG is still 36 bytes after the close" [ "$(stat -c %s "$user_dir/CL.CFG" 2>/dev/null)" = 36 ]
[ -s "$tmp/game.log" ] && { echo "the game's output:"; sed 's/^/  | /' "$tmp/game.log"; }

# ---- remove ------------------------------------------------------------------------------------
t0=$(date +%s)
remove_package
rc=$?
installed_by_us=0
check "apt-get remove succeeds" [ $rc -eq 0 ]
[ $rc -eq 0 ] || cat "$tmp/remove.log" >&2
echo "removed in $(($(date +%s) - t0)) s"
check "dpkg no longer knows the package" sh -c "! dpkg -s $pkg >/dev/null 2>&1"
check "/usr/games/$pkg is gone" [ ! -e "/usr/games/$pkg" ]
left=$(while read -r f; do { [ -e "$f" ] || [ -L "$f" ]; } && echo "$f"; done <"$tmp/paths" |
    comm -23 - "$tmp/existing.before")
# Folders other packages share (/usr/share/man/fr...) stay when they were there before.
check "no file or folder of the package is left: $left" [ -z "$left" ]
check "the packages are as they were" cmp -s "$tmp/packages.before" <(packages)
check "the MIME database forgot the saved games" sh -c "! grep -q ':$mime:' /usr/share/mime/globs2"
check "the desktop database forgot the game" sh -c "! grep -q '$CL_APP_ID.desktop' /usr/share/applications/mimeinfo.cache 2>/dev/null"

echo "install test: $(($(date +%s) - started)) s in all"
finish install
