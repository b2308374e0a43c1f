#!/usr/bin/env bash
# The allocation-failure sweep: runs in menurun-tool sim (the demo toured, and the examples
# whose scripts do the most), each repeated with its n-th allocation failing, for every n up
# to the number the run makes. Every run must end (its status line, or waiting for a key
# once the keys ran out), within the time allowed and without a sanitizer report or a leak.
# Usage: alloc_sweep.sh MENURUN-TOOL SOURCE-DIR
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source=$(cd "$2" && pwd) || exit 1
work=$(mktemp -d "${TMPDIR:-/tmp}/menurun-sweep.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}exitcode=86:detect_leaks=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}exitcode=86:halt_on_error=1:print_stacktrace=1"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# One run with the n-th allocation failing (0: none); its allocation count in $count.
# Returns 1 when the run did not end as it must.
sweep_run() {  # n data-file keys
  timeout 60 "$tool" sim --test-fail-allocation "$1" --no-exec --timeout 30 --keys "$3" -- -f "$2" \
    >out.txt 2>err.txt
  local rc=$?
  count=$(sed -n 's/^allocations: //p' err.txt)
  if [ "$rc" != 0 ] && [ "$rc" != 1 ]; then
    echo "  status $rc"; return 1
  fi
  if grep -q 'Sanitizer\|runtime error' err.txt; then
    cat err.txt; return 1
  fi
  case $(tail -n 1 out.txt) in
    "status: waiting" | "status: "[0-9]*) ;;
    *) echo "  no status line"; return 1 ;;
  esac
  [ -n "$count" ] || { echo "  no allocation count"; return 1; }
  return 0
}

sweep() {  # name data-file keys
  local name=$1 file=$2 keys=$3
  sweep_run 0 "$file" "$keys" || { fail "$name: the run without a failure"; return; }
  local total=$count n bad=0
  for ((n = 1; n <= total; n++)); do
    if ! sweep_run "$n" "$file" "$keys"; then
      fail "$name: allocation $n of $total failing"
      bad=$((bad + 1))
      [ "$bad" -ge 5 ] && return
    fi
  done
  echo "$name: $total allocations, each failed in turn: $((total - bad)) runs ended"
}

sweep demo "$source/examples/demo.dat" \
  'Down Down Enter Tab Esc Down Down Down Enter Esc Esc Enter "folder" Enter Esc Up Up Enter Up Enter x 5 Enter Esc Bksp F1 Esc Esc'
sweep setup "$source/examples/setup.dat" 'Enter "folder" Enter Down Enter Down Down Enter'
sweep result "$source/tests/data/result.dat" '"yes" Enter'
[ -f "$source/examples/launcher.dat" ] &&
  sweep launcher "$source/examples/launcher.dat" 'Down Enter Esc End Enter "ticket" Enter F1 Esc Esc'

[ "$failures" = 0 ] && echo "allocation sweep: all ended"
exit "$((failures > 0))"
