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
# never read, and the last line says what the name is; a symbolic link to a regular file is
# followed.
mkdir dir.dat
mkfifo fifo.dat
ln -s /dev/zero zero.dat
for name in dir.dat fifo.dat zero.dat; do
    check 3 "$name: error: can not open menu file." 3 -f "$name"
done
for pair in "dir.dat:Is a directory" "fifo.dat:Not a regular file" "zero.dat:Not a regular file"; do
    timeout 10 "$menurun" -f "${pair%%:*}" </dev/null >out 2>err
    [ "$(tail -n 1 err)" = "menurun: ${pair%%:*}: ${pair#*:}" ] || { echo "FAIL: the reason for ${pair%%:*}:"; cat err; fail=1; }
done

# Too few descriptors to open the file: the system's reason. How many the program needs
# before it opens the file depends on the system's loader: the limit is raised one at a
# time, and a limit that stops the program at the file must give the reason.
printf 'menu main\nitem One return 1\n' > fine.dat
said=""
# A program built with AddressSanitizer keeps descriptors of its own runtime, so that no
# limit stops it at the file alone: the case is for the program as shipped.
if grep -q -a __asan_init "$menurun"; then said=skipped; fi
n=3
while [ $n -le 40 ] && [ -z "$said" ]; do
    # Only the standard streams are passed on: the others of the caller are closed first.
    bash -c 'for fd in $(ls /proc/$$/fd); do if [ "$fd" -gt 2 ]; then eval "exec $fd>&-"; fi; done
             ulimit -S -n $1; exec "$0" -f fine.dat' "$menurun" $n </dev/null >out 2>err
    [ "$(tail -n 1 err)" = "menurun: fine.dat: Too many open files" ] && said=yes
    n=$((n + 1))
done
[ -n "$said" ] || { echo "FAIL: too few descriptors: no limit gives the reason"; fail=1; }

# Memory that runs out as the program starts (the address space limited): each limit ends
# with a word and a status, never an abort. Skipped where the program cannot run in a small
# address space at all (a build with the address sanitizer).
if sh -c 'ulimit -v 20000; exec "$0" --version' "$menurun" >/dev/null 2>&1; then
    v=2000
    told=""
    while [ $v -le 6000 ]; do
        sh -c 'ulimit -v $1; exec "$0" -f fine.dat' "$menurun" $v </dev/null >out 2>err
        status=$?
        [ "$status" = 134 ] && { echo "FAIL: ulimit -v $v: an abort:"; cat err; fail=1; }
        if grep -q "no memory" err; then
            [ "$status" = 255 ] && [ "$(cat err)" = "menurun: no memory" ] || { echo "FAIL: ulimit -v $v: status $status:"; cat err; fail=1; }
            told=yes
        fi
        v=$((v + 50))
    done
    [ -n "$told" ] || echo "note: no limit ran out of memory after the loader"
fi

# --help and --version, first to the program: standard output, status 0, no data file read.
timeout 10 "$menurun" --help </dev/null >out 2>err
status=$?
if [ "$status" != 0 ] || [ "$(head -n 1 out)" != "usage: menurun [-d] [-f FILE] [SECTION]" ] || [ -s err ]; then
    echo "FAIL: --help: status $status:"; cat out err; fail=1
fi
timeout 10 "$menurun" --version </dev/null >out 2>err
status=$?
if [ "$status" != 0 ] || ! grep -qx "menurun [0-9][0-9.]*" out || [ -s err ]; then
    echo "FAIL: --version: status $status:"; cat out err; fail=1
fi
# Elsewhere than first they are the language's options: the letter - is no option letter.
check 2 "- in --help: unknown option." 2 -f fine.dat --help
printf 'menu main\nitem One return 1\n' > ops.dat
ln -s ops.dat link.dat

# A section that the file lacks is named (the run still ends with 255).
check 255 "menurun: no menu section nosuch in ops.dat" 1 -f ops.dat nosuch
check 255 "menurun: no menu section nosuch in link.dat" 1 -f link.dat "nosuch more words"
printf 'script only\nreturn 1\n' > scripts.dat
check 255 "menurun: no menu section in scripts.dat" 1 -f scripts.dat
[ $fail = 0 ] && echo "cli: $passed passed, 0 failed"
exit $fail
