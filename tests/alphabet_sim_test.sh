#!/usr/bin/env bash
# Every alphabet, run whole in the simulator: the rows that authors write in Portuguese,
# German, Spanish and Russian, a price in euros, dashes and curly quotes show as written; a
# window around a Cyrillic label is as wide as around its ASCII twin, a Japanese one as
# wide as its cells say, with no half character left by a window over it; a character the
# screen does not show is named by check with its line; typed Cyrillic and € reach
# mkdir and a command as UTF-8; and in the C locale the command lines of a UTF-8 file and of
# a code page 437 file keep their exact bytes. examples/alphabets.dat runs as its comments
# say.
# Usage: alphabet_sim_test.sh MENURUN-TOOL DATA-FOLDER EXAMPLES-FOLDER
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
data=$(cd "$2" && pwd)
examples=$(cd "$3" && pwd)
. "$(dirname "$0")/script_lib.sh"
cd "$work" || exit 1
# bash and sed count and map characters, whatever locale the tests run in.
export LC_ALL=C.UTF-8
utf8() { LC_ALL=C.UTF-8 "$tool" sim "$@" 2>&1; }
bytes() { od -An -tx1 "$1" 2>/dev/null | tr -d ' \n'; }
hex() { printf %s "$1" | od -An -tx1 | tr -d ' \n'; }
rows=$data/alphabets.dat

# Each row in its window, as written: the frame's edge, a blank, the row, then blanks up to
# the other edge at the same column as the title's frame.
out=$(utf8 -- -f "$rows" rows)
grep -q '╔═* Línguas ═*╗' <<<"$out" || fail "rows: the title: $out"
width=$(grep -o '╔.*╗' <<<"$out")
width=${#width}
for row in 'ç ê ú á ä ö ü ß ñ ¿ ¡' 'açúcar, ação' 'Привет' '10 € pro Stück' 'a — “b” ‘c’ …' 'Português' 'Русский'; do
  line=$(grep -F "║ $row " <<<"$out")
  [ -n "$line" ] || fail "rows: \"$row\" is not shown as written: $(grep '║' <<<"$out")"
  line=${line#"${line%%║*}"}
  [ "${#line}" = "$width" ] || fail "rows: the row of \"$row\" is ${#line} characters wide, the title's $width"
done
grep -q '�' <<<"$out" && fail "rows: a character shows as U+FFFD"
[ -z "$("$tool" check "$rows" | grep -v ': menu shown: ')" ] || fail "rows: check reports: $("$tool" check "$rows")"

# The Cyrillic window and its ASCII twin, letter for letter: the same screen.
cyrillic=$(utf8 -- -f "$rows" cyrillic)
ascii=$(utf8 -- -f "$rows" ascii)
grep -q '╔═* Привет ═*╗' <<<"$cyrillic" || fail "cyrillic: the title: $cyrillic"
twin=$(sed 'y/ПриветмДосданя/PrivetmDosdana/' <<<"$cyrillic")
[ "$twin" = "$ascii" ] || fail "the Cyrillic window differs from its ASCII twin: $(diff <(echo "$twin") <(echo "$ascii"))"

# 中 takes two cells, as in a terminal: the frame stands where the label's cells say. A
# Japanese window is the screen of its ASCII twin of the same cell widths, each character
# for two letters. A window over the right half of a two-cell character leaves no half of
# it, and closing puts it back whole. check names only the character the screen does not
# show (a C1 control) with its line.
out=$(utf8 -- -f "$rows" wide)
grep -q '^ *║ 中 ok ║$' <<<"$out" || fail "wide: 中 is not in two cells: $(grep '║' <<<"$out")"
japanese=$(utf8 -- -f "$rows" japanese)
twin=$(utf8 -- -f "$rows" japanese_twin)
mapped=$(sed 's/日/NI/g; s/本/HO/g; s/語/NG/g; s/メ/ME/g; s/ニ/NI/g; s/ュ/YU/g; s/ー/UU/g; s/東/TO/g; s/京/KY/g;
  s/へ/HE/g; s/行/IK/g; s/く/KU/g; s/大/OO/g; s/阪/SA/g' <<<"$japanese")
grep -q '║ 東京へ行く  ║' <<<"$japanese" || fail "japanese: $japanese"
[ "$mapped" = "$twin" ] || fail "the Japanese window differs from its twin: $(diff <(echo "$mapped") <(echo "$twin"))"
covered=$(utf8 --keys Enter -- -f "$rows" halves)
grep -q '^    ║ 日 ╔═ C ╗ 本 ║$' <<<"$covered" || fail "halves: the covered row: $(grep '║' <<<"$covered")"
grep -q '�' <<<"$covered" && fail "halves: a half shows as U+FFFD"
closed=$(utf8 --keys 'Enter Esc' -- -f "$rows" halves)
grep -q '^    ║ 日本日本日本 ║$' <<<"$closed" || fail "halves: not whole again: $(grep '║' <<<"$closed")"
line=$(grep -n '^text "a.b"' "$rows" | cut -d: -f1)
report=$("$tool" check "$rows")
[ "$report" = "$rows:$line: menu shown: warning: the screen does not show the character U+0085" ] ||
  fail "check does not name U+0085 on line $line alone: $report"

# Typed Cyrillic and € reach mkdir and the command as UTF-8, with commands run for real.
typed='Жук€'
utf8 --keys "\"$typed\" Enter" -- -f "$rows" typed > typed-screen.txt
[ "$(tail -n 1 typed-screen.txt)" = "status: 3" ] || fail "typed: $(tail -n 1 typed-screen.txt)"
[ -d "$typed" ] || fail "typed: mkdir did not make $typed: $(ls | od -c | head -n 3)"
[ "$(bytes typed.txt)" = "$(hex "$typed")" ] || fail "typed: the command got $(bytes typed.txt), not $(hex "$typed")"
out=$(utf8 --no-exec --keys "\"$typed\" Enter" -- -f "$rows" typed)
grep -qx "mkdir: $typed" <<<"$out" || fail "typed: sim's record of mkdir: $out"
grep -qx "command: printf %s $typed > typed.txt *" <<<"$out" || fail "typed: sim's record of the command: $out"

# Command lines keep their bytes. A UTF-8 file's in both locales; a code page 437 file's in
# the C locale, and UTF-8 in a UTF-8 locale.
utf8_text='açúcar, ação — 10 € Привет'
for locale in C C.UTF-8; do
  mkdir "$locale" && cd "$locale" || exit 1
  LC_ALL=$locale "$tool" sim -- -f "$rows" bytes > screen.txt 2>&1
  [ "$(tail -n 1 screen.txt)" = "status: 4" ] || fail "$locale: the UTF-8 file's command: $(tail -n 1 screen.txt)"
  [ "$(bytes utf8.txt)" = "$(hex "${utf8_text// /}")" ] || fail "$locale: the UTF-8 file's command wrote $(bytes utf8.txt)"
  LC_ALL=$locale "$tool" sim -- -f "$data/alphabets-cp437.dat" > screen.txt 2>&1
  [ "$(tail -n 1 screen.txt)" = "status: 5" ] || fail "$locale: the code page 437 file's command: $(tail -n 1 screen.txt)"
  cd .. || exit 1
done
# Gr\x81\xe1e aus M\x81nchen \xc4 \x10: "Grüße aus München ─ ►", the 0x10 a byte of its own.
[ "$(bytes C/cp437.txt)" = "$(hex $'Gr\x81\xe1eausM\x81nchen\xc4\x10')" ] ||
  fail "C locale: the code page 437 file's command wrote $(bytes C/cp437.txt)"
[ "$(bytes C.UTF-8/cp437.txt)" = "$(hex $'GrüßeausMünchen─\x10')" ] ||
  fail "UTF-8 locale: the code page 437 file's command wrote $(bytes C.UTF-8/cp437.txt), not UTF-8"

# examples/alphabets.dat: the three alphabets in its window, a name asked in Cyrillic
# shown in the menu as written, the commands as written.
example=$examples/alphabets.dat
out=$(utf8 --no-exec -- -f "$example")
grep -q '═ Olá · Привет · Γειά σας ═' <<<"$out" || fail "alphabets: the title: $out"
grep -q '║  Três alfabetos — три алфавита — τρία αλφάβητα  *║' <<<"$out" || fail "alphabets: the heading"
grep -q '║  Olá, Привет, Γειά: —                    *║' <<<"$out" || fail "alphabets: the name before one is asked"
out=$(utf8 --keys 'Down Down Down Enter "Ирина" Enter' -- -f "$example")
grep -q '║  Olá, Привет, Γειά: Ирина                *║' <<<"$out" || fail "alphabets: the name asked: $out"
out=$(utf8 --no-exec --keys 'Down Enter' -- -f "$example")
grep -qx 'command: clear; echo Борщ и чай: 6,00 € — спасибо!; sleep 2' <<<"$out" || fail "alphabets: the command: $out"
out=$(utf8 --keys 'Down Down Down Down Enter' -- -f "$example")
[ "$(tail -n 1 <<<"$out")" = "status: 1" ] || fail "alphabets: Sair: $(tail -n 1 <<<"$out")"

finish
