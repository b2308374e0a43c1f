#!/usr/bin/env bash
# cmake --install into a temporary prefix puts every file in its place, the man pages read
# cleanly and each of their shell examples does what its text says, and cpack's .deb
# holds the same files under the name README gives it (where cpack, dpkg-deb and
# dpkg-shlibdeps are installed).
# Usage: install_test.sh BUILD-FOLDER SOURCE-FOLDER [SANITIZED]
# (SANITIZED 1: a sanitizer build, whose programs link the C++ runtime as the sanitizers need it)
build=$1
source=$2
sanitized=${3:-0}
. "$(dirname "$0")/script_lib.sh"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install: $(cat "$work/install.log")"
files=(bin/menurun bin/menurun-tool share/man/man1/menurun.1.gz share/man/man1/menurun-tool.1.gz
       share/menurun/examples/demo.dat share/menurun/examples/confirm.sh share/menurun/confirm.dat
       share/menurun/ask.dat share/menurun/choose.dat
       share/doc/menurun/guide.md share/doc/menurun/README.md
       share/doc/menurun/copyright share/doc/menurun/changelog.gz
       share/bash-completion/completions/menurun share/bash-completion/completions/menurun-tool
       share/vim/vimfiles/ftdetect/menurun.vim share/vim/vimfiles/syntax/menurun.vim
       share/menurun/menurun.tmLanguage.json)
for f in "${files[@]}"; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
for f in bin/menurun bin/menurun-tool share/menurun/examples/confirm.sh; do
  [ -x "$prefix/$f" ] || fail "not executable: $f"
done
# menurun loads the C library alone: the C++ runtime is linked in (a sanitizer build links
# the sanitizers' runtimes and the shared C++ one, and a static build loads nothing).
if command -v ldd >/dev/null && [ "$sanitized" != 1 ]; then
  libraries=$(ldd "$prefix/bin/menurun" 2>&1)
  if ! grep -q 'not a dynamic executable' <<<"$libraries"; then
    grep -q 'libc\.so' <<<"$libraries" || fail "menurun does not link the C library dynamically: $libraries"
    grep -q 'libstdc++\|libgcc_s' <<<"$libraries" && fail "menurun loads a C++ runtime: $libraries"
  fi
fi
"$prefix/bin/menurun-tool" check --quiet "$prefix/share/menurun/examples/demo.dat" || fail "the installed demo does not check clean"
for question in confirm ask choose; do
  "$prefix/bin/menurun-tool" check --quiet "$prefix/share/menurun/$question.dat" ||
    fail "the installed question $question.dat does not check clean"
done
# The man pages, compressed as Debian wants them, name the installed guide and the version.
page_text() { gzip -dc "$prefix/share/man/man1/$1.1.gz"; }
page_text menurun | grep -q "share/doc/menurun/guide.md" || fail "menurun.1 does not name the installed guide"
{ page_text menurun; page_text menurun-tool; } | grep -q '@[A-Z_]*@' && fail "a man page holds an unreplaced @ word"
version=$("$prefix/bin/menurun-tool" --version | cut -d' ' -f2)
page_text menurun-tool | grep -q "menurun $version" || fail "menurun-tool.1 does not name version $version"
if command -v man >/dev/null; then
  for page in menurun menurun-tool; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man -l $page.1: $warnings"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/man/man1/$page.1.gz" 2>/dev/null | grep -q "EXIT STATUS" ||
      fail "man -l $page.1 shows no EXIT STATUS"
  done
fi

# The shell examples of the man pages: each block between .RS and .RE of EXAMPLES, its roff
# escapes undone, runs as written in a folder with the files it names, menurun being the
# installed program in the simulator (the keys in KEYS) and the package's paths the
# prefix's. Each has its keys and its outcome below, so a new example needs a row.
examples() {
  page_text "$1" | awk '/^\.SH EXAMPLES/ {on = 1; next} /^\.SH/ {on = 0}
    on && /^\.RS/ {block = ""; inside = 1; next}
    on && /^\.RE/ {if (inside) printf "%s%c", block, 0; inside = 0; next}
    on && inside && /^\.B / {sub(/^\.B /, ""); block = block $0 "\n"; next}
    on && inside && !/^\./ {block = block $0 "\n"}' |
    sed -e 's/\\-/-/g' -e 's/\\e/\\/g' -e 's/\\(ga/`/g'
}
mkdir -p "$work/run/bin"
sim_menurun "$work/run/bin/menurun" "$prefix/bin/menurun-tool"
cat > "$work/run/bin/menurun-tool" <<SH
#!/bin/sh
exec "$prefix/bin/menurun-tool" "\$@"
SH
chmod +x "$work/run/bin/menurun-tool"
cp "$source/examples/demo.dat" "$work/run/demo.dat"
cat > "$work/run/ops.dat" <<'DAT'
menu ops at 2,2 dims 6,30 name " Operations "
item "&Backup" return 1
item "&Restore" return 2
DAT
# example's first line ^ KEYS ^ expected output (\n between lines, * for any) ^ status
rows=(
  'menurun -f /usr/share/menurun/examples/demo.dat^Esc^^0'
  'QUESTION="Delete the old backups?" menurun -f /usr/share/menurun/confirm.dat^Enter^yes^0'
  'QUESTION="Delete the old backups?" menurun -f /usr/share/menurun/confirm.dat^Right Enter^no^0'
  'QUESTION="Delete the old backups?" menurun -f /usr/share/menurun/confirm.dat^Esc^not answered^0'
  'menurun-tool check --quiet ops.dat || exit 1^^^0'
  'out=$(menurun-tool sim --no-exec --keys '\''Down Enter'\'' -- -f ops.dat)^^^0'
  'menurun-tool sim --svg menu.svg -- -f demo.dat^^*^1'
)
seen=0
while IFS= read -r -d '' example; do
  seen=$((seen + 1))
  first=${example%%$'\n'*}
  matched=0
  for row in "${rows[@]}"; do
    IFS='^' read -r line keys expected status <<<"$row"
    [ "$line" = "$first" ] || continue
    matched=1
    script=$(sed -e "s|/usr/share/menurun/|$prefix/share/menurun/|g" <<<"$example")
    output=$(cd "$work/run" && PATH="$work/run/bin:$PATH" KEYS=$keys bash -c "$script" 2>&1)
    got=$?
    { [ "$expected" = "*" ] || [ "$output" = "$(printf '%b' "$expected")" ]; } && [ "$got" = "$status" ] ||
      fail "the man page's example with keys '$keys' gives '$output' (status $got): $example"
  done
  [ "$matched" = 1 ] || fail "the man page's example has no row in install_test.sh: $example"
done < <(examples menurun; examples menurun-tool)
[ "$seen" -ge 4 ] || fail "only $seen examples found in the man pages"
# The guide's yes/no call, its first sh block that names confirm.dat, gives the same answers.
call=$(awk '/^```sh$/ {on = 1; block = ""; next} on && /^```$/ {if (block ~ /confirm.dat/) {print block; exit} on = 0}
            on {block = block $0 "\n"}' "$source/docs/guide.md" | sed -e "s|/usr/share/menurun/|$prefix/share/menurun/|g")
for row in 'Enter^yes' 'Right Enter^no' 'Esc^not answered'; do
  output=$(cd "$work/run" && PATH="$work/run/bin:$PATH" KEYS=${row%^*} bash -c "$(printf '%b' "$call")" 2>&1)
  [ "$output" = "${row#*^}" ] || fail "the guide's yes/no call with keys '${row%^*}' gives '$output'"
done
[ -s "$work/run/menu.svg" ] || fail "the picture example made no menu.svg"
# The sim example says "wrong entry" for a menu whose second entry does not end it with 2.
sed -i 's/return 2/return 3/' "$work/run/ops.dat"
example=$(examples menurun-tool | tr '\0' '\n' | grep -A1 '^out=' | sed 's/\\-/-/g')
output=$(cd "$work/run" && PATH="$work/run/bin:$PATH" bash -c "$example")
[ "$output" = "wrong entry" ] || fail "the sim example does not tell a wrong entry: '$output'"

if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
  (cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/packages") >"$work/cpack.log" 2>&1 ||
    fail "cpack: $(tail -5 "$work/cpack.log")"
  deb=$(ls "$work"/packages/*.deb 2>/dev/null | head -n 1)
  [ -n "$deb" ] || fail "cpack made no .deb"
  listing=$(dpkg-deb -c "$deb")
  for f in "${files[@]}"; do
    grep -q "\./usr/$f\$" <<<"$listing" || fail "the .deb lacks /usr/$f"
  done
  grep -q "^-rwxr-xr-x .*\./usr/share/menurun/examples/confirm.sh\$" <<<"$listing" ||
    fail "the .deb's confirm.sh is not executable"
  # README's install line names the file that cpack writes.
  grep -qF "build/$(basename "$deb")" "$source/README.md" || fail "README does not name $(basename "$deb")"
  # Depends comes from what the programs link: the C library, and no C++ runtime for menurun.
  depends=$(dpkg-deb -f "$deb" Depends)
  grep -q "libc6" <<<"$depends" || fail "Depends lacks libc6: $depends"
  maintainer=$(dpkg-deb -f "$deb" Maintainer)
  grep -qF "$maintainer" "$source/CMakeLists.txt" || fail "the Maintainer field $maintainer is not CMakeLists.txt's"
fi

finish
