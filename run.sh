#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it, as the installed launcher does, in the
# player's own folder ${XDG_DATA_HOME:-~/.local/share}/corbelune: the settings ("CL.CFG") and the
# saved games stay there when the build folder is removed. The data files are linked into it from
# build/game at each start; a file of the player's own by one of those names is left alone.
#
# CL_RUN_DRY=1 skips the set-up and the build, makes the folder and its links, and prints the
# folder and the command instead of starting the game.
set -euo pipefail
cd "$(dirname "$0")"
here=$(pwd -P)
dry=${CL_RUN_DRY:-0}
if [ "$dry" != 1 ]; then
    ./scripts/deps.sh
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCL_BUILD_TESTS=OFF -DCL_BUILD_BENCH=OFF >/dev/null
    cmake --build build -j"$(nproc)"
fi

game_dir=$here/build/game
case ${XDG_DATA_HOME:-} in
    /*) data_home=$XDG_DATA_HOME ;;
    *)
        [ -n "${HOME:-}" ] || { echo "run.sh: HOME is not set" >&2; exit 1; }
        data_home=$HOME/.local/share
        ;;
esac
user_dir=$data_home/corbelune
(umask 077 && mkdir -p -- "$user_dir")

for name in CL_86.DAT CL107_60.DAT CL_Sound.dat Cl.hlp; do
    if [ ! -f "$game_dir/$name" ]; then
        echo "run.sh: the data file $game_dir/$name is missing" >&2
        continue
    fi
    target=$user_dir/$name
    # A link (from an earlier run or another checkout) is made anew; anything else is the player's.
    if [ -L "$target" ] || [ ! -e "$target" ]; then
        ln -sfn -- "$game_dir/$name" "$target"
    fi
done

cd -- "$user_dir"
if [ "$dry" = 1 ]; then
    printf '%s\n' "$user_dir" "$game_dir/corbelune"
    exit 0
fi
exec "$game_dir/corbelune"
