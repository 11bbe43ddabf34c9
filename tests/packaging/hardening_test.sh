#!/usr/bin/env bash
# hardening-check (devscripts) on the program the package ships: built as a PIE, with the stack
# protector, the checked string and memory functions and read-only relocations bound at start, as
# Debian's own builds are. Not control flow protection: no program linked on Debian 12 can carry
# its mark, as the C library's start files lack it (Debian's own programs fail that check too).
#
# Environment: CL_DEB_DIR (where the package fixture put the package), CL_WORK_DIR,
# CL_PROGRAM_REL (the program's path under usr/).
set -uo pipefail

debs=("${CL_DEB_DIR:?}"/out/*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: no package in $CL_DEB_DIR/out" >&2; exit 1; }
command -v hardening-check >/dev/null ||
    { echo "FAIL: hardening-check is not installed (devscripts, scripts/deps.sh)" >&2; exit 1; }
rm -rf "${CL_WORK_DIR:?}"
mkdir -p "$CL_WORK_DIR"
dpkg-deb -x "${debs[0]}" "$CL_WORK_DIR/root" || { echo "FAIL: dpkg-deb -x failed" >&2; exit 1; }
program=$CL_WORK_DIR/root/usr/${CL_PROGRAM_REL:?}
if ! hardening-check --nocfprotection "$program"; then
    echo "FAIL: hardening-check finds a protection missing from $CL_PROGRAM_REL" >&2
    exit 1
fi
