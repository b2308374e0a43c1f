#!/usr/bin/env bash
# check's advice never breaks a file: every piece of advice that check gives on the examples
# and the test data is applied to a copy of its file, one at a time, and check then reads the
# copy as it read the file, but for the advised warning, which is gone. Names in other
# alphabets ($größe, $имя) draw no advice at all.
# Usage: check_advice_test.sh MENURUN-TOOL DATA-FOLDER EXAMPLES-FOLDER
tool=$1
data=$2
examples=$3
export LC_ALL=C.UTF-8
work=$(mktemp -d "${TMPDIR:-/tmp}/menurun-advice.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
advices=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Writes the file with the advice applied on its line: the reference the warning quotes
# replaced by what it advises ('$$' doubles the dollar sign).
apply() {  # file line reference advice out
  python3 - "$@" <<'PY'
import sys
path, line, reference, advice, out = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
lines = open(path, encoding='utf-8', newline='').read().split('\n')
if advice == '$$':
    advice = '$' + reference
if reference not in lines[line - 1]:
    sys.exit(1)
lines[line - 1] = lines[line - 1].replace(reference, advice, 1)
open(out, 'w', encoding='utf-8', newline='').write('\n'.join(lines))
PY
}

for file in "$examples"/*.dat "$data"/*.dat; do
  report=$("$tool" check "$file" 2>&1)
  while IFS= read -r warning; do
    [ -n "$warning" ] || continue
    line=$(cut -d: -f2 <<<"$warning")
    reference=$(sed -n "s/.*warning: '\([^']*\)' .*/\1/p" <<<"$warning")
    advice=$(sed -n "s/.*; write '\([^']*\)'.*/\1/p" <<<"$warning")
    advices=$((advices + 1))
    copy="$work/$(basename "$file")"
    apply "$file" "$line" "$reference" "$advice" "$copy" || { fail "$warning: no $reference on its line"; continue; }
    expected=$(grep -vxF -- "$warning" <<<"$report" | sed "s|^$file:|$copy:|")
    again=$("$tool" check "$copy" 2>&1)
    [ "$again" = "$expected" ] || fail "the advice of '$warning' changes what check reads: $(diff <(echo "$expected") <(echo "$again"))"
  done < <(grep "; write '" <<<"$report")
done
[ "$advices" -ge 2 ] || fail "only $advices pieces of advice were tried"
report=$("$tool" check "$data/advice.dat" 2>&1)
grep -q 'größe\|имя' <<<"$report" && fail "names in other alphabets draw advice: $report"
[ "$failures" -eq 0 ] && echo "check_advice: $advices pieces of advice applied"
exit $((failures > 0))
