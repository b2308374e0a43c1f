#!/usr/bin/env bash
# Instruction counts (callgrind) of the script engine and the section lookup, each beside
# its reference: instructions per pass of the counting loop against dash, and the
# instructions of reading past 10000 sections against a plain fgets loop over the file.
# Build unstripped for readable profiles (CMAKE_BUILD_TYPE=RelWithDebInfo); counts hardly
# differ. Usage: instructions.sh ENGINE_BENCH FGETS_LOOP
engine=$1 fgets_loop=$2
command -v valgrind >/dev/null 2>&1 || { echo "instructions: valgrind is not installed"; exit 0; }
work=$(mktemp -d "${TMPDIR:-/tmp}/menurun-instr.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$engine" write "$work" || exit 1

# Instructions of one command run under callgrind.
count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/Collected :/ { print $NF }'
}
per_pass() { awk -v a="$1" -v b="$2" -v n="$3" 'BEGIN { printf "%.0f", (a - b) / n }'; }

echo "counting loop, instructions per pass (100000 passes less 10000):"
ours=$(per_pass "$(count "$engine" run "$work/loop.dat" count)" "$(count "$engine" run "$work/loop.dat" count1)" 90000)
echo "  menurun  $ours"
if command -v dash >/dev/null 2>&1; then
  dash_pass=$(per_pass "$(count dash "$work/loop.sh" 100000)" "$(count dash "$work/loop.sh" 10000)" 90000)
  echo "  dash     $dash_pass"
fi

echo "reading past 10000 sections to the last, instructions beyond the first section:"
last=$(count "$engine" run "$work/lookup.dat" s9999)
first=$(count "$engine" run "$work/lookup.dat" s0)
whole=$(count "$fgets_loop" "$work/lookup.dat")
head=$(count "$fgets_loop" "$work/lookup.dat" 5)
ours=$((last - first)) base=$((whole - head))
echo "  menurun      $ours"
echo "  fgets loop   $base"
awk -v a="$ours" -v b="$base" 'BEGIN { printf "  menurun / fgets loop: %.2fx\n", a / b }'
