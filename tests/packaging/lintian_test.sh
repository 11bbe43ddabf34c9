#!/usr/bin/env bash
# lintian, the checker every Debian package goes through, on the built package: no error and no
# warning (the informational tags are printed, and allowed).
#
# Environment: CL_DEB_DIR (where the package fixture put the package).
set -uo pipefail

debs=("${CL_DEB_DIR:?}"/out/*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: no package in $CL_DEB_DIR/out" >&2; exit 1; }
command -v lintian >/dev/null || { echo "FAIL: lintian is not installed (scripts/deps.sh)" >&2; exit 1; }

# -I: the informational tags too, so that the log shows them.
out=$(lintian -I --pedantic --fail-on error,warning "${debs[0]}" 2>&1)
rc=$?
out=$(grep -v '^running with root privileges' <<<"$out")
[ -n "$out" ] && printf '%s\n' "$out"
if [ $rc -ne 0 ] || grep -q '^[EW]: ' <<<"$out"; then
    echo "FAIL: lintian reports errors or warnings (status $rc)" >&2
    exit 1
fi
echo "lintian: no error, no warning"
