#!/usr/bin/env bash
# The Windows build and its tests under Wine: configures and builds build-windows with the
# MinGW-w64 toolchain file, runs the unit tests under Wine, and runs menurun-tool.exe sim on
# every example with a set of keys, comparing each screen with the POSIX menurun-tool's for
# the same keys. Installs nothing: it needs g++-mingw-w64-x86-64, wine64 and googletest.
# It makes the release .zip with cpack and checks what it holds. Then a terminal test (tmux)
# runs menurun.exe under Wine beside the POSIX menurun.
# Usage: tests/windows/run.sh [POSIX-BIN-FOLDER]
#   (the folder of the POSIX menurun and menurun-tool; without it they are built in build)
# Status 0 when everything passed, 1 when something failed, 77 when a package is missing.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root" || exit 1

for program in x86_64-w64-mingw32-g++-posix wine cmake; do
  command -v "$program" >/dev/null || { echo "skip: $program is not installed" >&2; exit 77; }
done
[ -f /usr/src/googletest/CMakeLists.txt ] || { echo "skip: googletest's sources are not installed" >&2; exit 77; }

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

jobs=${MENURUN_JOBS:-8}
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DMENURUN_WERROR=ON >/dev/null || exit 1
cmake --build build-windows -j"$jobs" >/dev/null || { cmake --build build-windows -j1; exit 1; }

posix_bin=${1:+$(cd "$1" && pwd)}
if [ -z "$posix_bin" ]; then
  cmake -S . -B build >/dev/null && cmake --build build -j"$jobs" --target menurun menurun-tool >/dev/null || exit 1
  posix_bin=$root/build/bin
fi
posix_tool=$posix_bin/menurun-tool

# Wine in a prefix of its own, made afresh and removed at the end, quiet; its server (and
# with it every Wine process of the prefix) is stopped on every way out.
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all
. "$root/tests/windows/wine_lib.sh"
trap 'stop_wine "$WINEPREFIX"; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP
start_wine "$WINEPREFIX"

# The unit tests.
for test in build-windows/bin/*_test.exe; do
  if ! out=$(wine "$test" 2>&1); then
    fail "$(basename "$test"): $(grep -E 'FAILED|Failure' <<<"$out" | head -20)"
  fi
done

# The Windows console's own tests need a console: Wine gives a program one in a terminal,
# here a pseudo-terminal of script's. Without it they are skipped, which counts as a failure.
if command -v script >/dev/null; then
  script -qec "wine '$root/build-windows/bin/platform_test.exe' --gtest_filter='WindowsConsole*' >'$work/console.txt' 2>&1" \
    /dev/null </dev/null >/dev/null 2>&1 || fail "the console's tests: $(grep -E 'FAILED|Failure' "$work/console.txt" | head -20)"
  grep -q '^\[  PASSED  \] [1-9]' "$work/console.txt" && ! grep -q SKIPPED "$work/console.txt" ||
    fail "the console's tests did not run on a console: $(tail -5 "$work/console.txt")"
else
  echo "the console's tests skipped: script is not installed"
fi

# The release .zip: exactly the two programs, the man pages as text, the guide with its
# pictures and examples, and the copyright file, in one folder named after the version; the
# programs in it run, and the texts are laid out, with Windows's line ends. The renderer's
# own reading of the pages (where neither groff nor mandoc is installed) is checked as well.
check_man_text() {  # FILE WHAT
  local text
  text=$(tr -d '\r' <"$1")
  grep -q '^NAME$' <<<"$text" && grep -q '^SYNOPSIS$' <<<"$text" || fail "$2: no NAME and SYNOPSIS headings"
  grep -q '^       menurun' <<<"$text" || fail "$2: the body is not indented"
  ! grep -qE '^\.[A-Za-z]|\\f[BIRP]|\\-' <<<"$text" || fail "$2: roff requests or escapes are left"
  ! grep -q $'\e\|\b' "$1" || fail "$2: escape sequences or overstriking are left"
  [ "$(grep -c $'\r$' "$1")" = "$(wc -l <"$1")" ] || fail "$2: not every line ends in CR LF"
}
version=$(sed -n 's/^project(menurun VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip_name=menurun-$version-Windows
rm -f "build-windows/$zip_name.zip"
(cd build-windows && cpack -G ZIP >/dev/null) || fail "cpack makes no .zip"
expected="$zip_name/copyright.txt $zip_name/guide.md $zip_name/menurun-tool.exe $zip_name/menurun-tool.txt"
expected+=" $zip_name/menurun.exe $zip_name/menurun.txt"
for picture in docs/pictures/*.svg; do expected+=" $zip_name/pictures/$(basename "$picture")"; done
# The examples: the guide's, each in its Windows form where it runs commands, and the
# Windows forms of the demo and the setup script.
for example in $( (cd docs/examples && ls *.dat; cd ../../examples/windows && ls *.dat) | sort -u); do
  expected+=" $zip_name/examples/$example"
done
listed=$(cmake -E tar tf "build-windows/$zip_name.zip" | grep -v '/$' | sort | tr '\n' ' ')
wanted=$(tr ' ' '\n' <<<"$expected" | sort | tr '\n' ' ')
[ "$listed" = "$wanted" ] || fail "the .zip holds: $listed; it should hold: $wanted"
mkdir "$work/zip" && (cd "$work/zip" && cmake -E tar xf "$root/build-windows/$zip_name.zip") || fail "the .zip does not unpack"
if [ -d "$work/zip/$zip_name" ]; then
  for page in menurun menurun-tool; do check_man_text "$work/zip/$zip_name/$page.txt" "$page.txt in the .zip"; done
  # (Some of the guide's other examples show what check warns of.)
  for example in examples/windows/*.dat; do
    name=$(basename "$example")
    cmp -s "$example" "$work/zip/$zip_name/examples/$name" || fail "the .zip's examples/$name is not the Windows form"
    (cd "$work/zip/$zip_name/examples" && wine ../menurun-tool.exe check -q "$name" >/dev/null 2>&1) ||
      fail "the .zip's $name does not check clean with its menurun-tool.exe"
  done
  out=$(cd "$work/zip/$zip_name" && wine ./menurun.exe -f no-such-file 2>&1 | tr -d '\r')
  grep -q 'no-such-file' <<<"$out" || fail "the .zip's menurun.exe does not run: $out"
fi
for page in menurun menurun-tool; do
  cmake -DPAGE="build-windows/docs/man/$page.1" -DTEXT="$work/$page-read.txt" -P packaging/man_text.cmake
  check_man_text "$work/$page-read.txt" "$page.1 read without groff"
done
tr -d '\r' <"$work/menurun-tool-read.txt" | grep -qF '[--keys' ||
  fail "the bracketed options are lost without groff: $(grep -F -- '--keys' "$work/menurun-tool-read.txt")"

# The simulator: the same screens and status from the same keys, for every example. The
# commands are not run (their shells differ); the command lines they would run are
# compared as well. The Windows program's standard output has CR LF line ends.
keys_list=(
  ''
  'Down'
  'Down Down Enter'
  'Enter'
  'Enter Esc'
  'Right Down Enter'
  'F1'
  'Esc'
  'Up Up Enter "ab-12" Enter Esc'
)
# The Windows forms of the examples are among them, checked clean by the Windows tool too.
mkdir -p "$work/windows"
for file in "$root"/examples/*.dat "$root"/examples/windows/*.dat; do
  name=$(basename "$file")
  here=$work
  case $file in "$root"/examples/windows/*) here=$work/windows; name=windows/$name ;; esac
  cp "$file" "$here/"
  cd "$here" || exit 1
  for keys in "${keys_list[@]}"; do
    posix=$(env HOME="$work" USER=op USERNAME=op "$posix_tool" sim --no-exec --keys "$keys" -- -f "$(basename "$file")" 2>&1)
    windows=$(env HOME="$work" USER=op USERNAME=op wine "$root/build-windows/bin/menurun-tool.exe" sim --no-exec \
                --keys "$keys" -- -f "$(basename "$file")" 2>&1 | tr -d '\r')
    if [ "$posix" != "$windows" ]; then
      fail "$name with keys '$keys': the screens differ"
      diff <(echo "$posix") <(echo "$windows") | head -20 >&2
    fi
  done
  case $name in
    windows/*) wine "$root/build-windows/bin/menurun-tool.exe" check -q "$(basename "$file")" >/dev/null 2>&1 ||
                 fail "$name does not check clean with menurun-tool.exe" ;;
  esac
done
cd "$work" || exit 1

# scramble and descramble write exactly the bytes they mean, the POSIX tool's bytes, from a
# file or standard input alike: no CR added before a line feed, none taken away, and a
# Ctrl-Z is a byte like any other.
printf 'menu main\nitem "One" return 1\r\nitem "Two\032" return 2\n' >"$work/plain.dat"
tool_exe=$root/build-windows/bin/menurun-tool.exe
"$posix_tool" scramble "$work/plain.dat" >"$work/posix.scrambled"
wine "$tool_exe" scramble "$work/plain.dat" >"$work/windows.scrambled" 2>/dev/null
wine "$tool_exe" scramble <"$work/plain.dat" >"$work/windows-stdin.scrambled" 2>/dev/null
cmp -s "$work/posix.scrambled" "$work/windows.scrambled" || fail "scramble writes other bytes on Windows"
cmp -s "$work/posix.scrambled" "$work/windows-stdin.scrambled" || fail "scramble from standard input writes other bytes on Windows"
"$posix_tool" descramble "$work/posix.scrambled" >"$work/posix.restored"
wine "$tool_exe" descramble <"$work/posix.scrambled" >"$work/windows.restored" 2>/dev/null
cmp -s "$work/posix.restored" "$work/windows.restored" || fail "descramble writes other bytes on Windows"

# /? asks a Windows program for its usage: it answers as --help does.
for program in menurun menurun-tool; do
  help=$(wine "$root/build-windows/bin/$program.exe" --help 2>&1; echo "status $?")
  asked=$(wine "$root/build-windows/bin/$program.exe" '/?' 2>&1; echo "status $?")
  [ "$help" = "$asked" ] || fail "$program.exe /? does not answer as --help: $asked"
done

# An old data file shows in the console's OEM code page (Wine takes it from LANG: 866 for
# Russian), as MENURUN_CODEPAGE shows it on POSIX; the setting still wins on Windows.
cp "$root/examples/cp866.dat" "$work/cp866.dat"
posix=$(env HOME="$work" MENURUN_CODEPAGE=866 "$posix_tool" sim --no-exec -- -f cp866.dat 2>&1)
windows=$(env HOME="$work" LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 wine "$root/build-windows/bin/menurun-tool.exe" sim \
            --no-exec -- -f cp866.dat 2>&1 | tr -d '\r')
grep -qF 'Главное меню' <<<"$windows" || fail "the OEM code page 866 does not show the old file's Cyrillic"
[ "$posix" = "$windows" ] || { fail "the OEM code page's screen differs from MENURUN_CODEPAGE=866's"; diff <(echo "$posix") <(echo "$windows") | head -10 >&2; }
windows=$(env HOME="$work" LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 MENURUN_CODEPAGE=437 wine \
            "$root/build-windows/bin/menurun-tool.exe" sim --no-exec -- -f cp866.dat 2>&1 | tr -d '\r')
grep -qF 'Главное меню' <<<"$windows" && fail "MENURUN_CODEPAGE=437 does not win over the OEM code page"

# The real console under Wine in a terminal, with Ctrl-Break delivered by send_break.exe.
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -Wall -Wextra -Werror -Wconversion -Wpedantic -municode -static \
  -o "$work/send_break.exe" "$root/tests/windows/send_break.cpp" || fail "send_break.exe does not build"
bash "$root/tests/windows/terminal_test.sh" "$root/build-windows/bin/menurun.exe" "$posix_bin/menurun" \
  "$root/examples/windows/demo.dat" "$work/send_break.exe"
case $? in
  0) ;;
  77) echo "terminal test skipped: tmux is not installed" ;;
  *) fail "the terminal test under Wine" ;;
esac

if [ "$failures" -gt 0 ]; then
  echo "$failures failed" >&2
  exit 1
fi
echo "Windows build: unit tests and simulator screens pass under Wine"
