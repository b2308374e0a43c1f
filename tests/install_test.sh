#!/usr/bin/env bash
# cmake --install into a temporary prefix puts every file in its place, the man pages read
# cleanly, and cpack's .deb holds the same files.
# Usage: install_test.sh BUILD-FOLDER
build=$1
. "$(dirname "$0")/script_lib.sh"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install: $(cat "$work/install.log")"
files=(bin/menurun bin/menurun-tool share/man/man1/menurun.1 share/man/man1/menurun-tool.1
       share/menurun/examples/demo.dat share/doc/menurun/guide.md share/doc/menurun/README.md)
for f in "${files[@]}"; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/bin/menurun" ] && [ -x "$prefix/bin/menurun-tool" ] || fail "the programs are not executable"
"$prefix/bin/menurun-tool" check --quiet "$prefix/share/menurun/examples/demo.dat" || fail "the installed demo does not check clean"
# The man pages name the installed guide, and the version.
grep -q "share/doc/menurun/guide.md" "$prefix/share/man/man1/menurun.1" || fail "menurun.1 does not name the installed guide"
grep -q '@[A-Z_]*@' "$prefix/share/man/man1/menurun.1" "$prefix/share/man/man1/menurun-tool.1" && fail "a man page holds an unreplaced @ word"
version=$("$prefix/bin/menurun-tool" --version | cut -d' ' -f2)
grep -q "menurun $version" "$prefix/share/man/man1/menurun-tool.1" || fail "menurun-tool.1 does not name version $version"
if command -v man >/dev/null; then
  for page in menurun menurun-tool; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man -l $page.1: $warnings"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/man/man1/$page.1" 2>/dev/null | grep -q "EXIT STATUS" ||
      fail "man -l $page.1 shows no EXIT STATUS"
  done
fi

if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null; then
  (cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/packages") >"$work/cpack.log" 2>&1 ||
    fail "cpack: $(tail -5 "$work/cpack.log")"
  deb=$(ls "$work"/packages/*.deb 2>/dev/null | head -n 1)
  [ -n "$deb" ] || fail "cpack made no .deb"
  listing=$(dpkg-deb -c "$deb")
  for f in "${files[@]}"; do
    grep -q "\./usr/$f\$" <<<"$listing" || fail "the .deb lacks /usr/$f"
  done
fi

finish
