#!/usr/bin/env bash
# lintian passes the .deb that cpack makes with no error and no warning (information tags
# are shown, not counted). Skips (status 77) where lintian or cpack is not installed.
# Usage: lintian_test.sh BUILD-FOLDER
build=$1
command -v lintian >/dev/null && command -v cpack >/dev/null && command -v dpkg-shlibdeps >/dev/null ||
  { echo "lintian, cpack or dpkg-shlibdeps not installed: skipped"; exit 77; }
. "$(dirname "$0")/script_lib.sh"

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/packages") >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(tail -5 "$work/cpack.log")"
deb=$(ls "$work"/packages/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no .deb"
if [ -n "$deb" ]; then
  report=$(lintian --no-cfg --info --display-level '>=pedantic' "$deb" 2>&1 | grep -v '^running with root privileges')
  echo "$report"
  grep -E '^[EW]: ' <<<"$report" && fail "lintian reports errors or warnings"
fi

finish
