#!/usr/bin/env bash
# The language tests: each data file of tests/lang runs through menurun-tool sim with
# --no-exec, and what sim prints must be the .expect file beside it. A "# run: KEYS" line
# before the file's first section (where no section reads it) is one run typing KEYS;
# "# run: KEYS -- SECTION" hands everything after the "--" to menurun as its one argument,
# blanks and all (the section to run); a file without such a line runs once with no keys. The .expect file holds each run's output in order: the
# screen without its empty lines at the bottom, then the commands and the status line.
# Every file runs twice, as a run does and with every fast path off, and both must give the
# expected output, so a fast path that finds anything else than its plain path fails here.
# Usage: lang_test.sh MENURUN-TOOL LANG-FOLDER
tool=$1
folder=$(cd "$2" && pwd)
. "$(dirname "$0")/script_lib.sh"
cd "$work" || exit 1

# sim's output with the empty screen lines at the bottom dropped.
trimmed() {
  awk 'NR <= 25 { screen[NR] = $0; if ($0 != "") last = NR; next }
       NR == 26 { for (i = 1; i <= last; ++i) print screen[i] }
       { print }' "$1"
}

files=0
for data in "$folder"/*.dat; do
  [ -e "$data" ] || break
  files=$((files + 1))
  name=$(basename "$data" .dat)
  expect="$folder/$name.expect"
  [ -f "$expect" ] || { fail "$name: no $name.expect"; continue; }
  runs=$(sed -n 's/^# run: \{0,1\}//p' "$data")
  [ -n "$runs" ] || runs=" "
  cp "$data" menurun.dat
  for paths in fast plain; do
    plain=""
    [ "$paths" = plain ] && plain=--test-plain-paths
    : >got.txt
    while IFS= read -r run; do
      run=" $run"
      keys=${run%% -- *}
      args=()
      [ "$keys" != "$run" ] && args=("${run#* -- }")
      "$tool" sim $plain --no-exec --keys "$keys" -- "${args[@]}" \
        </dev/null >out.txt 2>err.txt
      trimmed out.txt >>got.txt
    done <<<"$runs"
    if ! cmp -s got.txt "$expect"; then
      fail "$name ($paths paths): the output differs from $name.expect"
      diff "$expect" got.txt | head -n 40
    fi
  done
done
[ "$files" -gt 0 ] || fail "no data files in $folder"
finish
