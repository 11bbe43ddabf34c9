#!/usr/bin/env bash
# Builds the Debian package once for the packaging tests that need it (a ctest fixture):
# `cpack -G DEB` on this build folder, into CL_DEB_DIR/out.
#
# Environment: CL_CPACK, CL_BUILD_DIR, CL_DEB_DIR, CL_HAVE_PROGRAM (1 once the game is built).
set -uo pipefail

if [ "${CL_HAVE_PROGRAM:-0}" != 1 ]; then
    echo "SKIPPED: the game program (CMake target corbelune) is not part of this build yet"
    exit 77
fi
: "${CL_CPACK:?}" "${CL_BUILD_DIR:?}" "${CL_DEB_DIR:?}"
rm -rf "$CL_DEB_DIR"
mkdir -p "$CL_DEB_DIR"
started=$(date +%s)
if ! "$CL_CPACK" --config "$CL_BUILD_DIR/CPackConfig.cmake" -G DEB -B "$CL_DEB_DIR/out" \
    >"$CL_DEB_DIR/cpack.log" 2>&1; then
    cat "$CL_DEB_DIR/cpack.log" >&2
    echo "FAIL: cpack could not build the package" >&2
    exit 1
fi
debs=("$CL_DEB_DIR"/out/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "FAIL: cpack made no single .deb: ${debs[*]}" >&2
    exit 1
fi
echo "package: ${debs[0]} ($(($(date +%s) - started)) s)"
