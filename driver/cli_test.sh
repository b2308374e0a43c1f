#!/bin/sh
# The driver's own reports at start: standard error, the banner, the exit status, and no
# terminal output (standard output stays empty).
menurun=$1
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
fail=0

check() {  # expected-status expected-first-line args...
    want_status=$1 want_line=$2
    shift 2
    "$menurun" "$@" </dev/null >out 2>err
    status=$?
    first=$(head -n 1 err)
    lines=$(wc -l <err)
    if [ "$status" != "$want_status" ] || [ "$first" != "$want_line" ] || [ "$lines" != 2 ] || [ -s out ]; then
        echo "FAIL: menurun $*: status $status, stderr:"; cat err
        fail=1
    fi
}

check 2 "x in -x: unknown option." -x
check 3 "nosuchfile.dat: error: can not open menu file." -f nosuchfile
check 3 "menurun.dat: error: can not open menu file."
[ $fail = 0 ] && echo "cli: 3 passed, 0 failed"
exit $fail
