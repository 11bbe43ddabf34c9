#!/usr/bin/env bash
# Builds the game a second time, configured like this build folder but in another folder and with
# no SOURCE_DATE_EPOCH, packs it, and compares the package byte for byte with the one the
# packaging_build_deb fixture made. Only the game is built there, not the tests.
#
# Environment: CL_DEB_DIR, CL_WORK_DIR, CL_HAVE_PROGRAM (1 once the game is built), CL_CMAKE,
# CL_CPACK, CL_SOURCE_DIR, CL_BUILD_TYPE, CL_CXX, CL_CXX_LAUNCHER (may be empty).
set -uo pipefail

if [ "${CL_HAVE_PROGRAM:-0}" != 1 ]; then
    echo "SKIPPED: the game program (CMake target corbelune) is not part of this build yet"
    exit 77
fi
source "$(dirname "$0")/checks.sh"
fatal() {
    echo "FAIL: $*" >&2
    exit 1
}

debs=("${CL_DEB_DIR:?}"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fatal "no single .deb in $CL_DEB_DIR/out: ${debs[*]}"
first=${debs[0]}
work=${CL_WORK_DIR:?}
rm -rf "$work"
mkdir -p "$work"
unset SOURCE_DATE_EPOCH

args=(-S "$CL_SOURCE_DIR" -B "$work/build" -DCMAKE_BUILD_TYPE="$CL_BUILD_TYPE"
    -DCMAKE_CXX_COMPILER="$CL_CXX" -DCL_BUILD_TESTS=OFF -DCL_BUILD_BENCH=OFF)
[ -n "${CL_CXX_LAUNCHER:-}" ] && args+=(-DCMAKE_CXX_COMPILER_LAUNCHER="$CL_CXX_LAUNCHER")
started=$(date +%s)
"$CL_CMAKE" "${args[@]}" >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; fatal "the second configure failed"; }
"$CL_CMAKE" --build "$work/build" -j"$(nproc)" >"$work/build.log" 2>&1 ||
    { tail -n 40 "$work/build.log" >&2; fatal "the second build failed"; }
"$CL_CPACK" --config "$work/build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fatal "the second cpack failed"; }
second=("$work"/out/*.deb)
echo "second build and package: $(($(date +%s) - started)) s"
sha256sum "$first" "${second[0]}"

if cmp "$first" "${second[0]}"; then
    echo "the two packages are byte-identical"
else
    check "the two packages are byte-identical" false
    # What differs: the archive members, then the files.
    for n in 1 2; do
        deb=$first
        [ $n = 2 ] && deb=${second[0]}
        mkdir -p "$work/x$n/control"
        dpkg-deb -x "$deb" "$work/x$n/data"
        dpkg-deb -e "$deb" "$work/x$n/control/DEBIAN"
        dpkg-deb --fsys-tarfile "$deb" | tar tv --full-time >"$work/x$n/members"
    done
    diff "$work/x1/members" "$work/x2/members" >&2
    diff -r "$work/x1" "$work/x2" >&2
fi

# Without a SOURCE_DATE_EPOCH the files are dated by the sources' last commit, or the release's
# date outside git.
if epoch=$(git -C "$CL_SOURCE_DIR" log -1 --format=%ct 2>/dev/null); then
    want=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
    dates=$(dpkg-deb --fsys-tarfile "${second[0]}" | tar tv --full-time | awk '{ print $4 " " $5 }' | sort -u)
    check "every file is dated by the last commit ($want): $dates" [ "$dates" = "$want" ]
fi

finish reproducible
