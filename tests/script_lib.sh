# The frame of the whole-program test scripts, sourced after they take their arguments: a
# scratch folder ($work) removed on the way out, fail that reports and counts a failure,
# and finish that ends the script with the verdict.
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
