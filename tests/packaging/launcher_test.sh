#!/usr/bin/env bash
# The launcher's per-user folder: first run, later runs, a newer or moved install, the player's own
# files left alone, and the failures it must report. It runs against a fake install prefix laid out
# like the real one, with a fake game that records where it was started.
#
# Environment: CL_LAUNCHER (the configured launcher), CL_BINDIR, CL_PROGRAM_REL and CL_SHARE_REL
# (install paths relative to the prefix), CL_DATA_FILES (the data file names), CL_APP_NAME.
set -uo pipefail

: "${CL_LAUNCHER:?}" "${CL_BINDIR:?}" "${CL_PROGRAM_REL:?}" "${CL_SHARE_REL:?}" "${CL_DATA_FILES:?}"
: "${CL_APP_NAME:?}"
read -r -a data_files <<<"$CL_DATA_FILES"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$(dirname "$0")/checks.sh"
check_log=$tmp/out
same_text() { [ "$(cat -- "$1" 2>/dev/null)" = "$2" ]; }

# make_prefix DIR: a fake install with version-1 data files dated in the past.
make_prefix() {
    local p=$1
    mkdir -p "$p/$CL_BINDIR" "$(dirname "$p/$CL_PROGRAM_REL")" "$p/$CL_SHARE_REL"
    cp "$CL_LAUNCHER" "$p/$CL_BINDIR/$CL_APP_NAME"
    cat >"$p/$CL_PROGRAM_REL" <<'EOF'
#!/bin/sh
# Records where it runs and what it got, and writes its settings as the game does when they are missing.
{ pwd -P; printf '%s\n' "$#" "$@"; } >"$FAKE_TRACE"
[ -e CL.CFG ] || printf 'defaults\n' >CL.CFG
exit "${FAKE_EXIT:-0}"
EOF
    chmod +x "$p/$CL_BINDIR/$CL_APP_NAME" "$p/$CL_PROGRAM_REL"
    local f
    for f in "${data_files[@]}"; do
        printf 'v1 %s\n' "$f" >"$p/$CL_SHARE_REL/$f"
        touch -d '2026-01-01 12:00' "$p/$CL_SHARE_REL/$f"
    done
}
# Everything under a folder, with sizes, dates and modes: it must not change while the game runs.
snapshot() { (cd "$1" && find . -exec stat -c '%n %s %Y %a %F' {} + | sort); }
# run_launcher LAUNCHER ARGS...: runs it in a clean environment; stdout/stderr kept in $tmp/out.
run_launcher() {
    local launcher=$1
    shift
    rm -f "$tmp/trace"
    env -i PATH="$PATH" HOME="$tmp/home" FAKE_TRACE="$tmp/trace" "${run_env[@]}" \
        "$launcher" "$@" >"$tmp/out" 2>&1
    rc=$?
}
# data_seen DIR VERSION: every data file reads as that version from the folder.
data_seen() {
    local f
    for f in "${data_files[@]}"; do same_text "$1/$f" "$2 $f" || return 1; done
}

prefix=$tmp/usr
make_prefix "$prefix"
launcher=$prefix/$CL_BINDIR/$CL_APP_NAME
user=$tmp/xdg/$CL_APP_NAME
run_env=(XDG_DATA_HOME="$tmp/xdg")
before=$(snapshot "$prefix")

# First run: the folder is made (private to its owner), the data files appear in it, the game
# starts there with its arguments untouched, and the install is left exactly as it was.
run_launcher "$launcher" "two words" "" "-reverse"
check "first run succeeds" [ $rc -eq 0 ]
check "the user folder is made" [ -d "$user" ]
check "the user folder is private" [ "$(stat -c %a "$user")" = 700 ]
check "the game starts in the user folder" same_text "$tmp/trace" "$(printf '%s\n' "$(cd "$user" && pwd -P)" 3 "two words" "" "-reverse")"
check "the data files are in the user folder" data_seen "$user" v1
check "the game's settings are written in the user folder" same_text "$user/CL.CFG" defaults
check "nothing is written under the prefix" [ "$(snapshot "$prefix")" = "$before" ]
check "the first run prints nothing" [ ! -s "$tmp/out" ]

# Second run: the player's settings and saved games stay as they are, the game's exit status is
# the launcher's, and the data entries are not remade.
printf 'mine\n' >"$user/CL.CFG"
printf 'my game\n' >"$user/Sans_Nom.CL"
entries=$(ls -l --time-style=full-iso "$user")
run_env=(XDG_DATA_HOME="$tmp/xdg" FAKE_EXIT=3)
run_launcher "$launcher"
check "the game's exit status is passed on" [ $rc -eq 3 ]
run_env=(XDG_DATA_HOME="$tmp/xdg")
check "a second run changes nothing in the user folder" [ "$(ls -l --time-style=full-iso "$user")" = "$entries" ]
check "the player's settings are kept" same_text "$user/CL.CFG" mine
check "the player's saved game is kept" same_text "$user/Sans_Nom.CL" "my game"

# A newer install: the game sees the new data files at once. A plain copy older than the install
# (left by a system without links) is replaced; one that is not older stays.
for f in "${data_files[@]}"; do printf 'v2 %s\n' "$f" >"$prefix/$CL_SHARE_REL/$f"; done
first=${data_files[0]} second=${data_files[1]}
rm "$user/$first" "$user/$second"
printf 'old copy\n' >"$user/$first"
touch -d '2025-06-01' "$user/$first"
printf 'own copy\n' >"$user/$second"
touch -d '2030-01-01' "$user/$second"
before=$(snapshot "$prefix")
run_launcher "$launcher"
check "a run after an update succeeds" [ $rc -eq 0 ]
check "an older copy is replaced by the newer install" same_text "$user/$first" "v2 $first"
check "a copy that is not older is left alone" same_text "$user/$second" "own copy"
rm "$user/$second"
run_launcher "$launcher"
check "the updated data files are seen" data_seen "$user" v2
check "the settings survive an update" same_text "$user/CL.CFG" mine
check "the saved game survives an update" same_text "$user/Sans_Nom.CL" "my game"
check "an update run writes nothing under the prefix" [ "$(snapshot "$prefix")" = "$before" ]

# Another install is started while the first is still there, then it moves away: each time the
# entries come to lead to the install that runs.
make_prefix "$tmp/new"
for f in "${data_files[@]}"; do printf 'v3 %s\n' "$f" >"$tmp/new/$CL_SHARE_REL/$f"; done
run_launcher "$tmp/new/$CL_BINDIR/$CL_APP_NAME"
check "another install's data files are used by its launcher" data_seen "$user" v3
mv "$tmp/new" "$tmp/moved"
prefix=$tmp/moved
launcher=$prefix/$CL_BINDIR/$CL_APP_NAME
run_launcher "$launcher"
check "after a move the data files come from the new place" data_seen "$user" v3
check "the settings survive a move" same_text "$user/CL.CFG" mine

# Started through a link to the launcher, as from another bin folder: the install is still found.
mkdir -p "$tmp/games"
ln -s "$launcher" "$tmp/games/$CL_APP_NAME"
run_launcher "$tmp/games/$CL_APP_NAME"
check "a link to the launcher works" [ $rc -eq 0 ]

# Where links cannot be made, the data files are copied with their dates, and copied again only
# when the install is newer.
mkdir -p "$tmp/nolinks"
for f in "${data_files[@]}"; do touch -d '2026-03-01 08:00' "$prefix/$CL_SHARE_REL/$f"; done
printf '#!/bin/sh\nexit 1\n' >"$tmp/nolinks/ln"
chmod +x "$tmp/nolinks/ln"
run_env=(XDG_DATA_HOME="$tmp/xdg-copies" PATH="$tmp/nolinks:$PATH")
run_launcher "$launcher"
copies=$tmp/xdg-copies/$CL_APP_NAME
check "without links the game still starts" [ $rc -eq 0 ]
check "without links the data files are copied" data_seen "$copies" v3
check "the copies are plain files" [ ! -L "$copies/$first" ]
check "the copies keep the install's dates" [ "$(stat -c %Y "$copies/$first")" = "$(stat -c %Y "$prefix/$CL_SHARE_REL/$first")" ]
entries=$(ls -l --time-style=full-iso "$copies")
run_launcher "$launcher"
check "up-to-date copies are not made again" [ "$(ls -l --time-style=full-iso "$copies")" = "$entries" ]
printf 'v4 %s\n' "$first" >"$prefix/$CL_SHARE_REL/$first"
touch -d '2031-01-01' "$prefix/$CL_SHARE_REL/$first"
run_launcher "$launcher"
check "a copy is renewed by a newer install" same_text "$copies/$first" "v4 $first"
printf 'v3 %s\n' "$first" >"$prefix/$CL_SHARE_REL/$first"

# Without XDG_DATA_HOME, or with a relative one, the folder is ~/.local/share/<name>.
for setting in "FAKE_EXIT=0" "XDG_DATA_HOME=relative/path"; do
    run_env=("$setting")
    rm -rf "${tmp:?}/home"
    run_launcher "$launcher"
    check "default folder ($setting)" same_text "$tmp/trace" "$(printf '%s\n' "$tmp/home/.local/share/$CL_APP_NAME" 0)"
    check "default folder holds the data ($setting)" data_seen "$tmp/home/.local/share/$CL_APP_NAME" v3
done

# The program and the data folder can be given by the environment.
make_prefix "$tmp/other"
for f in "${data_files[@]}"; do printf 'v9 %s\n' "$f" >"$tmp/other/$CL_SHARE_REL/$f"; done
run_env=(XDG_DATA_HOME="$tmp/xdg2" CORBELUNE_PROGRAM="$tmp/other/$CL_PROGRAM_REL"
    CORBELUNE_DATA_DIR="$tmp/other/$CL_SHARE_REL")
run_launcher "$launcher"
check "the overrides are used" data_seen "$tmp/xdg2/$CL_APP_NAME" v9

# An option that ends the program at once (its own, or one it does not know) makes no folder and
# no link, under XDG_DATA_HOME or HOME; the program still answers, from the folder it was
# started in. Qt's own options and anything after "--" start the game as usual.
mkdir -p "$tmp/caller"
# at_once_run ARGS...: the launcher with a fresh home and data folder under $tmp/opts.
at_once_run() {
    rm -rf "${tmp:?}/opts" "$tmp/trace"
    mkdir -p "$tmp/opts"
    (cd "$tmp/caller" && env -i PATH="$PATH" HOME="$tmp/opts/home" FAKE_TRACE="$tmp/trace" \
        FAKE_EXIT=2 "$@") >"$tmp/out" 2>&1
    rc=$?
}
for words in "--help" "-h" "--version" "-v" "-help" "-version" "--help=yes" "-x" \
    "saved.CL --version" "-style fusion --help" "-reverse -v" "-style"; do
    read -r -a args <<<"$words"
    for data_home in "XDG_DATA_HOME=$tmp/opts/xdg" "XDG_DATA_HOME="; do
        at_once_run env "$data_home" "$launcher" "${args[@]}"
        check "'$words' ($data_home) reaches the program" same_text "$tmp/trace" \
            "$(printf '%s\n' "$(cd "$tmp/caller" && pwd -P)" ${#args[@]} "${args[@]}")"
        check "'$words' ($data_home) passes its status on" [ $rc -eq 2 ]
        check "'$words' ($data_home) makes nothing" [ -z "$(ls -A "$tmp/opts")" ]
    done
done
for words in "-style fusion" "--platform=xcb" "-- --help" "-reverse saved.CL"; do
    read -r -a args <<<"$words"
    at_once_run env XDG_DATA_HOME="$tmp/opts/xdg" "$launcher" "${args[@]}"
    check "'$words' starts the game in the user folder" same_text "$tmp/trace" \
        "$(printf '%s\n' "$(cd "$tmp/opts/xdg/$CL_APP_NAME" && pwd -P)" ${#args[@]} "${args[@]}")"
    check "'$words' links the data files" data_seen "$tmp/opts/xdg/$CL_APP_NAME" v3
done

# A data file missing from the install: said on stderr, and the game still starts to tell the
# player itself.
missing=${data_files[${#data_files[@]} - 1]}
rm "$prefix/$CL_SHARE_REL/$missing"
run_env=(XDG_DATA_HOME="$tmp/xdg3")
run_launcher "$launcher"
check "a missing data file does not stop the game" [ $rc -eq 0 ]
check "the game starts despite a missing data file" [ -s "$tmp/trace" ]
check "a missing data file is reported" grep -q "$missing" "$tmp/out"

# The game is told the folder the launcher was started in, where a saved game named on the command
# line by a relative name lies, since it runs in the player's folder.
printf '#!/bin/sh\nprintf "%%s\\n" "$CORBELUNE_CALLER_DIR" >"$FAKE_TRACE"\n' >"$tmp/caller-game"
chmod +x "$tmp/caller-game"
mkdir -p "$tmp/some where"
(cd "$tmp/some where" && env -i PATH="$PATH" HOME="$tmp/home" FAKE_TRACE="$tmp/trace" \
    XDG_DATA_HOME="$tmp/xdg4" CORBELUNE_PROGRAM="$tmp/caller-game" "$launcher" saved.CL) >"$tmp/out" 2>&1
check "the game is told the folder the launcher was started in" \
    same_text "$tmp/trace" "$(cd "$tmp/some where" && pwd)"

# Failures that stop the launcher, with a message and without starting anything.
run_env=(XDG_DATA_HOME="$tmp/xdg" CORBELUNE_PROGRAM="$tmp/nowhere/$CL_APP_NAME")
run_launcher "$launcher"
check "a missing program fails" [ $rc -ne 0 ]
check "a missing program is reported" grep -q "nowhere" "$tmp/out"
printf 'in the way\n' >"$tmp/file"
run_env=(XDG_DATA_HOME="$tmp/file")
run_launcher "$launcher"
check "an unusable user folder fails" [ $rc -ne 0 ]
check "nothing starts without a user folder" [ ! -e "$tmp/trace" ]
check "an unusable user folder is reported" grep -q "$tmp/file" "$tmp/out"
run_env=()
env -i PATH="$PATH" FAKE_TRACE="$tmp/trace" "$launcher" >"$tmp/out" 2>&1
rc=$?
check "no HOME and no XDG_DATA_HOME fails" [ $rc -ne 0 ]
check "a missing HOME is reported" grep -q HOME "$tmp/out"

finish launcher
