#!/usr/bin/env bash
# valgrind's memcheck over the unit tests and a few menurun-tool sim runs of a build without
# the sanitizers: any memory error, or memory definitely or indirectly lost, fails.
# Usage: valgrind.sh BUILD-DIR SOURCE-DIR
build=$(cd "$1" && pwd) || exit 1
source=$(cd "$2" && pwd) || exit 1
command -v valgrind >/dev/null || { echo "valgrind is not installed"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/menurun-valgrind.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
memcheck=(valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect
          --show-leak-kinds=definite,indirect --child-silent-after-fork=yes)
# The terminal console's tests drive a pseudo-terminal in real time, with stops, signals and
# children: under valgrind's slowdown their waits run out, so they are left to the others.
export GTEST_FILTER='-TerminalConsoleTest.*'
failures=0
check() {  # name, then the command
  local name=$1
  shift
  "${memcheck[@]}" "$@" >"$work/out.txt" 2>"$work/err.txt"
  local rc=$?
  if [ "$rc" = 99 ] || grep -q '^==[0-9]*==' "$work/err.txt"; then
    echo "FAIL: $name"
    head -n 40 "$work/err.txt"
    failures=$((failures + 1))
  else
    echo "$name: clean"
  fi
}

# The unit tests, in parallel, two at a time.
pids=()
for test in "$build"/bin/*_test; do
  name=$(basename "$test")
  (
    "${memcheck[@]}" "$test" >"$work/$name.out" 2>"$work/$name.err"
    echo $? >"$work/$name.rc"
  ) &
  pids+=($!)
  if [ ${#pids[@]} -ge "$(nproc)" ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
done
wait
for test in "$build"/bin/*_test; do
  name=$(basename "$test")
  if [ "$(cat "$work/$name.rc")" != 0 ] || grep -q '^==[0-9]*==' "$work/$name.err"; then
    echo "FAIL: $name"
    grep -m 40 '^==' "$work/$name.err" || tail -n 20 "$work/$name.out"
    failures=$((failures + 1))
  else
    echo "$name: clean"
  fi
done

tool=$build/bin/menurun-tool
demo=$source/examples/demo.dat
check "sim demo tour" "$tool" sim --no-exec --keys 'Down Down Enter Tab Esc Down Down Down Enter Enter "x" Enter Esc Esc' -- -f "$demo"
check "sim demo first frame" "$tool" sim -- -f "$demo"
check "sim setup script" "$tool" sim --no-exec --keys 'Enter "folder" Enter Down Down Enter' -- -f "$source/examples/setup.dat"
check "sim script result" "$tool" sim --keys '"yes" Enter' -- -f "$source/tests/data/result.dat"
check "check demo" "$tool" check "$demo"

[ "$failures" = 0 ] && echo "valgrind: clean"
exit "$((failures > 0))"
