# The frame of the whole-program test scripts, sourced after they take their arguments: a
# scratch folder ($work) removed on the way out, fail that reports and counts a failure,
# finish that ends the script with the verdict, sim_menurun, a stand-in for menurun, and
# table_words, the words of a keyword table of the code.
work=$(mktemp -d "${TMPDIR:-/tmp}/menurun-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
finish() {
  if [ "$failures" -gt 0 ]; then exit 1; fi
  echo "all passed"
}
# Writes a stand-in for menurun at the path (for scripts that call menurun): it runs its
# arguments in the simulator of the given menurun-tool with the keys in $KEYS, and ends with
# the run's status.
sim_menurun() {  # path, menurun-tool
  cat > "$1" <<SH
#!/bin/sh
out=\$("$2" sim --keys "\$KEYS" -- "\$@")
exit "\${out##*status: }"
SH
  chmod +x "$1"
}
# The words of a keyword table in the C++ sources, one a line in the table's order (the
# first table of that name): const char* const NAME[] = {...};
table_words() {  # name, source files...
  local name=$1 table list f headers=()
  shift
  table=$(cat "$@" | awk -v start="const char\\* const $name\\[\\] = [{]" '$0 ~ start {on = 1} on {print} on && /};/ {exit}')
  # A table made from a keyword list (NAME_LIST(X) in a header beside the source): the
  # keyword is the second argument of each X line of the list.
  list=$(grep -o '[A-Z_]*_LIST(' <<<"$table" | head -1 | tr -d '(')
  if [ -z "$list" ]; then
    grep -o '"[^"]*"' <<<"$table" | tr -d '"' | grep .
    return
  fi
  for f in "$@"; do headers+=("${f%/*}"/*.h); done
  cat "${headers[@]}" | awk -v start="^#define $list[(]X[)]" '$0 ~ start {on = 1; next} on && /^ *X[(]/ {print} on && !/\\$/ {exit}' |
    sed -n 's/^ *X([A-Z_]*, *"\([^"]*\)".*/\1/p'
}
