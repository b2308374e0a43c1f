#!/bin/sh
# The driver's own reports at start: standard error, the banner, the exit status, and no
# terminal output (standard output stays empty).
menurun=$1
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
fail=0
passed=0

check() {  # expected-status expected-first-line expected-line-count args...
    want_status=$1 want_line=$2 want_lines=$3
    shift 3
    # A data file that blocks or reads forever is a failure, not a hang of the tests.
    timeout 10 "$menurun" "$@" </dev/null >out 2>err
    status=$?
    first=$(head -n 1 err)
    lines=$(wc -l <err)
    if [ "$status" != "$want_status" ] || [ "$first" != "$want_line" ] || [ "$lines" != "$want_lines" ] || [ -s out ]; then
        echo "FAIL: menurun $*: status $status, stderr:"; cat err
        fail=1
    else
        passed=$((passed + 1))
    fi
}

check 2 "x in -x: unknown option." 2 -x
check 3 "nosuchfile.dat: error: can not open menu file." 2 -f nosuchfile
check 3 "menurun.dat: error: can not open menu file." 2

# A data file must be a regular file: a directory, a FIFO and a device are refused at once,
# never read; a symbolic link to a regular file is followed.
mkdir dir.dat
mkfifo fifo.dat
ln -s /dev/zero zero.dat
for name in dir.dat fifo.dat zero.dat; do
    check 3 "$name: error: can not open menu file." 2 -f "$name"
done
printf 'menu main\nitem One return 1\n' > ops.dat
ln -s ops.dat link.dat

# A section that the file lacks is named (the run still ends with 255).
check 255 "menurun: no menu section nosuch in ops.dat" 1 -f ops.dat nosuch
check 255 "menurun: no menu section nosuch in link.dat" 1 -f link.dat "nosuch more words"
printf 'script only\nreturn 1\n' > scripts.dat
check 255 "menurun: no menu section in scripts.dat" 1 -f scripts.dat
[ $fail = 0 ] && echo "cli: $passed passed, 0 failed"
exit $fail
