# Sourced by the packaging tests: named checks that count failures instead of stopping at the first.
# A failing check shows the file named by $check_log when it is not empty.
failures=0
check_log=
check() { # check "what" command...
    local what=$1
    shift
    if ! "$@"; then
        echo "FAIL: $what" >&2
        if [ -n "$check_log" ] && [ -s "$check_log" ]; then sed 's/^/  | /' "$check_log" >&2; fi
        failures=$((failures + 1))
    fi
}
# finish NAME: the test's exit status.
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$1: $failures check(s) failed" >&2
        exit 1
    fi
    echo "$1: all checks passed"
}
