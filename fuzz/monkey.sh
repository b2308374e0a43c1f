#!/usr/bin/env bash
# The monkey run: menurun-tool sim --no-exec over every example, typing random keys from a
# fixed seed. Each example runs under a small script that opens its first menu again
# whenever it ends (after reading one key), so that every key reaches it; the run ends when
# the keys run out. No run
# may time out, end otherwise, or show a sanitizer report or a leak.
# Then each example runs again with MENURUN_SECURE, typing also the characters the shell
# takes and texts that hold command keywords. Its copy marks what the data file writes: a
# ~ follows every execute and mkdir keyword, and none of ; & | ` ( ) < > is left in it.
# So every command listed must begin with the mark (its keyword was the data file's, not
# typed) and hold none of those characters (typed ones are refused), and every directory
# must begin with the mark.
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
# With MENURUN_SECURE, the further keys (tab-separated) come in as well.
secure_keys=$(printf '%s\t' ';' '|' '&' '(' ')' '<' '>' '`' '$' '"\"a execute ls #\""' \
  '"\"a mkdir b\""' '"\"x x execute ls\""' '"-fx"' '"\"y goto x\""')
keys_for() {  # seed, further keys
  further="${2:-}" awk -v seed="$1" -v n="$per_run" 'BEGIN {
    srand(seed)
    count = split("Up Down Left Right Home End PgUp PgDn Ins Del Tab BTab Enter Enter Enter " \
                  "C-Enter Esc Bksp Space F1 F2 F3 F5 F10 C-a C-e C-r C-c A-x a b c d e f g h i " \
                  "j k l m n o p q r s t u v w x y z A B Q X 0 1 2 3 4 5 6 7 8 9 ! . / -", names, " ")
    extra = split(ENVIRON["further"], more, "\t")  # as written: -v would take its backslashes
    for (k = 1; k <= extra; k++) if (more[k] != "") names[++count] = more[k]
    for (i = 0; i < n; i++) printf "%s ", names[int(rand() * count) + 1]
  }'
}

# The example's copy with what its data file writes marked (see above).
mark_copy() {
  sed -e 's/\b\(execute\|mkdir\)\([[:blank:]]\+\)\("\?\)/\1\2\3~/gI' -e 's/\b\(execute\|mkdir\)$/\1 ~/I' \
      -e 'y/;&|`()<>/________/' "$1"
}

# Every command and directory of a secure run's listing as the marks say it must be.
check_secure() {  # listing
  awk '/^command: / { text = substr($0, 10)
                      if (substr(text, 1, 1) != "~") { print "a typed keyword ran: " $0; bad = 1 }
                      if (text ~ /[;&|`()<>]/) { print "a typed character reached a command: " $0; bad = 1 } }
       /^mkdir: / { if (substr($0, 8, 1) != "~") { print "a typed keyword made a directory: " $0; bad = 1 } }
       END { exit bad }' "$1"
}

for file in "$source"/examples/*.dat; do
  name=$(basename "$file" .dat)
  first=$(awk 'tolower($1) == "menu" { print $2; exit }' "$file")
  [ -n "$first" ] || continue
  for mode in plain secure; do
    {
      printf 'menu monkey_top\nitem Again script monkey_loop\n'
      # A key is read between the runs: a Ctrl-C that a field left for its caller's reader is
      # taken there when the example's menus read none (a chain of one-entry menus).
      printf 'script monkey_loop\n:again\nrunmenu %s\ngetchar monkey_key\ngoto again\n' "$first"
      if [ "$mode" = secure ]; then mark_copy "$file"; else cat "$file"; fi
    } > "$name.dat"
    args=()
    further=
    [ "$mode" = secure ] && further=$secure_keys
    for ((k = 0; k < total; k += per_run)); do
      args+=(--keys "$(keys_for "$((seed * 100003 + k))" "$further")")
    done
    if [ "$mode" = secure ]; then
      # Nothing from the environment: its values are neither marked nor typed.
      timeout 900 env -i PATH="$PATH" ASAN_OPTIONS="$ASAN_OPTIONS" UBSAN_OPTIONS="$UBSAN_OPTIONS" MENURUN_SECURE=1 \
        "$tool" sim --no-exec --timeout 600 "${args[@]}" -- -f "$name.dat" >out.txt 2>err.txt
    else
      timeout 900 "$tool" sim --no-exec --timeout 600 "${args[@]}" -- -f "$name.dat" >out.txt 2>err.txt
    fi
    rc=$?
    last=$(tail -n 1 out.txt)
    if [ "$rc" != 1 ] || [ "$last" != "status: waiting" ] || grep -q 'Sanitizer\|runtime error' err.txt; then
      echo "FAIL: $name ($mode): status $rc, $last"
      head -n 40 err.txt
      failures=$((failures + 1))
    elif [ "$mode" = secure ] && ! check_secure out.txt > findings.txt; then
      echo "FAIL: $name ($mode):"
      head -n 20 findings.txt
      failures=$((failures + 1))
    else
      echo "$name ($mode): $total keys typed, first menu $first, $(grep -c '^command: ' out.txt) commands, no finding"
    fi
  done
done
[ "$failures" = 0 ] && echo "monkey: no finding"
exit "$((failures > 0))"
