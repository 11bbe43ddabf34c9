#!/usr/bin/env bash
# ./run.sh's player folder, without building or starting anything (CL_RUN_DRY=1): the folder it
# starts the game in, the data files linked there from build/game, and the player's own files
# (settings, saved games, a file of another kind by a data file's name) left alone.
#
# Environment: CL_RUN_SCRIPT (the run.sh to try).
set -uo pipefail

: "${CL_RUN_SCRIPT:?}"
data_files=(CL_86.DAT CL107_60.DAT CL_Sound.dat Cl.hlp)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$(dirname "$0")/checks.sh"
check_log=$tmp/out
same_text() { [ "$(cat -- "$1" 2>/dev/null)" = "$2" ]; }

# A checkout with the script, a set-up step that must not run, and a built game folder.
tree=$tmp/tree
mkdir -p "$tree/scripts" "$tree/build/game"
cp "$CL_RUN_SCRIPT" "$tree/run.sh"
printf '#!/bin/sh\ntouch "%s/deps-ran"\nexit 1\n' "$tmp" >"$tree/scripts/deps.sh"
chmod +x "$tree/run.sh" "$tree/scripts/deps.sh"
game=$(cd "$tree/build/game" && pwd -P)
for f in "${data_files[@]}"; do printf 'data %s\n' "$f" >"$game/$f"; done
printf '#!/bin/sh\n' >"$game/corbelune"
chmod +x "$game/corbelune"

# run_dry ENV...: runs the script in a clean environment; its output is kept in $tmp/out.
run_dry() {
    env -i PATH="$PATH" HOME="$tmp/home" CL_RUN_DRY=1 "$@" "$tree/run.sh" >"$tmp/out" 2>&1
    rc=$?
}
# links_to_game DIR: every data file in DIR is a link to the build's file.
links_to_game() {
    local f
    for f in "${data_files[@]}"; do
        [ -L "$1/$f" ] && [ "$(readlink -- "$1/$f")" = "$game/$f" ] || return 1
    done
}

# First start: the folder is made, private, and holds links to the four data files; the game
# would start there, from build/game; nothing is installed or built.
user=$tmp/xdg/corbelune
run_dry XDG_DATA_HOME="$tmp/xdg"
check "a dry run succeeds" [ $rc -eq 0 ]
check "the player folder is made" [ -d "$user" ]
check "the player folder is private" [ "$(stat -c %a "$user")" = 700 ]
check "the data files are linked from build/game" links_to_game "$user"
check "the folder and the command are printed" same_text "$tmp/out" "$(printf '%s\n' "$user" "$game/corbelune")"
check "a dry run sets nothing up" [ ! -e "$tmp/deps-ran" ]

# Later starts: the player's settings and saved games stay; a stale or dangling link is made
# anew; a plain file by a data file's name is the player's and stays.
printf 'mine\n' >"$user/CL.CFG"
printf 'my game\n' >"$user/Sans_Nom.CL"
ln -sfn "$tmp/elsewhere/CL_86.DAT" "$user/CL_86.DAT"
rm "$user/CL_Sound.dat"
rm "$user/Cl.hlp"
printf 'my notes\n' >"$user/Cl.hlp"
run_dry XDG_DATA_HOME="$tmp/xdg"
check "a later run succeeds" [ $rc -eq 0 ]
check "the settings are kept" same_text "$user/CL.CFG" mine
check "the saved game is kept" same_text "$user/Sans_Nom.CL" "my game"
check "a stale link leads to build/game again" [ "$(readlink -- "$user/CL_86.DAT")" = "$game/CL_86.DAT" ]
check "a removed link is made again" [ "$(readlink -- "$user/CL_Sound.dat")" = "$game/CL_Sound.dat" ]
check "a plain file of the player's is left alone" same_text "$user/Cl.hlp" "my notes"
check "a plain file of the player's is not made a link" [ ! -L "$user/Cl.hlp" ]
rm "$user/Cl.hlp"

# Removing the build folder leaves the player's files where they are.
rm -rf "$tree/build"
check "the settings outlive the build folder" same_text "$user/CL.CFG" mine
check "the saved game outlives the build folder" same_text "$user/Sans_Nom.CL" "my game"
mkdir -p "$game"
for f in "${data_files[@]}"; do printf 'data %s\n' "$f" >"$game/$f"; done
run_dry XDG_DATA_HOME="$tmp/xdg"
check "after a rebuild the links lead to the data again" same_text "$user/CL_86.DAT" "data CL_86.DAT"

# Without XDG_DATA_HOME, or with a relative one, the folder is ~/.local/share/corbelune.
for setting in "CL_UNSET=1" "XDG_DATA_HOME=relative/path"; do
    rm -rf "${tmp:?}/home"
    run_dry "$setting"
    check "default folder ($setting)" same_text "$tmp/out" "$(printf '%s\n' "$tmp/home/.local/share/corbelune" "$game/corbelune")"
    check "default folder holds the links ($setting)" links_to_game "$tmp/home/.local/share/corbelune"
done

# A data file missing from the build is said, and the others are still linked.
rm "$game/Cl.hlp"
run_dry XDG_DATA_HOME="$tmp/xdg2"
check "a missing data file is reported" grep -q "Cl.hlp" "$tmp/out"
check "the other data files are linked" [ -L "$tmp/xdg2/corbelune/CL_86.DAT" ]

finish run_script
