#!/usr/bin/env bash
# The monkey run: menurun-tool sim --no-exec over every example, typing random keys from a
# fixed seed. Each example runs under a small script that opens its first menu again
# whenever it ends, so that every key reaches it; the run ends when the keys run out. No run
# may time out, end otherwise, or show a sanitizer report or a leak.
# Usage: monkey.sh MENURUN-TOOL SOURCE-DIR [KEYS-PER-EXAMPLE [SEED]]   (default 100000, 1)
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source=$(cd "$2" && pwd) || exit 1
total=${3:-100000}
seed=${4:-1}
work=$(mktemp -d "${TMPDIR:-/tmp}/menurun-monkey.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}exitcode=86:detect_leaks=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}exitcode=86:halt_on_error=1:print_stacktrace=1"
per_run=2000  # keys per --keys argument, well within the length of one argument
failures=0

# The keys: menus, fields and scripts, with letters and digits for the hotkeys and getchar,
# and now and then Esc; the same seed gives the same keys.
keys_for() {  # seed
  awk -v seed="$1" -v n="$per_run" 'BEGIN {
    srand(seed)
    count = split("Up Down Left Right Home End PgUp PgDn Ins Del Tab BTab Enter Enter Enter " \
                  "C-Enter Esc Bksp Space F1 F2 F3 F5 F10 C-a C-e C-r C-c A-x a b c d e f g h i " \
                  "j k l m n o p q r s t u v w x y z A B Q X 0 1 2 3 4 5 6 7 8 9 ! . / -", names, " ")
    for (i = 0; i < n; i++) printf "%s ", names[int(rand() * count) + 1]
  }'
}

for file in "$source"/examples/*.dat; do
  name=$(basename "$file" .dat)
  first=$(awk 'tolower($1) == "menu" { print $2; exit }' "$file")
  [ -n "$first" ] || continue
  {
    printf 'menu monkey_top\nitem Again script monkey_loop\n'
    printf 'script monkey_loop\n:again\nrunmenu %s\ngoto again\n' "$first"
    cat "$file"
  } > "$name.dat"
  args=()
  for ((k = 0; k < total; k += per_run)); do
    args+=(--keys "$(keys_for "$((seed * 100003 + k))")")
  done
  timeout 900 "$tool" sim --no-exec --timeout 600 "${args[@]}" -- -f "$name.dat" >out.txt 2>err.txt
  rc=$?
  last=$(tail -n 1 out.txt)
  if [ "$rc" != 1 ] || [ "$last" != "status: waiting" ] || grep -q 'Sanitizer\|runtime error' err.txt; then
    echo "FAIL: $name: status $rc, $last"
    head -n 40 err.txt
    failures=$((failures + 1))
  else
    echo "$name: $total keys typed, first menu $first, no finding"
  fi
done
[ "$failures" = 0 ] && echo "monkey: no finding"
exit "$((failures > 0))"
