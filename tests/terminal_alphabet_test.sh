#!/usr/bin/env bash
# Every alphabet on a real terminal (tmux, 80 x 25, a UTF-8 locale): the rows that authors
# write in Portuguese, German, Spanish and Russian, a price in euros, dashes and curly
# quotes show as written, each in a row as wide as the window; a Cyrillic window is the
# screen of its ASCII twin letter for letter; 中 takes two cells, a Japanese window is the
# screen of its ASCII twin of the same cell widths, a window over half of a two-cell
# character leaves no half, and a field of length 10 takes five ideographs; letter case
# folds in every alphabet (issame, section names, uppercase); a Thai window's marks stand in
# the cells of their letters, and é typed as e and U+0301 is é; Cyrillic and € typed into a field reach mkdir and a command as UTF-8; and in the
# C locale typed bytes reach the command unchanged.
# Usage: terminal_alphabet_test.sh MENURUN DATA-FOLDER
menurun=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
data=$2
. "$(dirname "$0")/tmux_lib.sh"
# bash and sed count and map characters, whatever locale the tests run in.
export LC_ALL=C.UTF-8

cp "$data/alphabets.dat" "$work/alphabets.dat"
hex() { printf %s "$1" | od -An -tx1 | tr -d ' \n'; }
bytes() { od -An -tx1 "$1" 2>/dev/null | tr -d ' \n'; }
# Runs a section of the fixture from a cleared screen and waits for its window's bottom edge.
open_menu() {
  type_line "clear; $menurun -f alphabets.dat $1; echo STATUS=\$?"
  wait_for '╚═+╝' || fail "$1: the menu is not drawn: $(screen | grep -v '^ *$')"
}
# Waits for the typed script's end; when it did not end, Esc leaves its field, so that the
# next command line reaches the shell.
script_ends() {
  wait_for '^STATUS=3' && return 0
  fail "$1: the script did not end: $(screen | grep -v '^ *$')"
  local i
  for i in 1 2 3; do  # a message first takes its key
    keys Escape
    sleep 0.3
    shows '^STATUS=' && return 1
  done
  fail "$1: Esc did not end the script"
}
# Leaves the menu with Esc and waits for the shell.
leave_menu() {
  keys Escape
  wait_for '^STATUS=0' || fail "$1: Esc did not end the menu"
}

start_shell

open_menu rows
shown=$(screen)
grep -q '╔═* Línguas ═*╗' <<<"$shown" || fail "rows: the title: $shown"
width=$(grep -o '╔.*╗' <<<"$shown")
width=${#width}
for row in 'ç ê ú á ä ö ü ß ñ ¿ ¡' 'açúcar, ação' 'Привет' '10 € pro Stück' 'a — “b” ‘c’ …' 'Português' 'Русский'; do
  line=$(grep -F "║ $row " <<<"$shown" | sed 's/ *$//')
  [ -n "$line" ] || fail "rows: \"$row\" is not shown as written: $(grep '║' <<<"$shown")"
  line=${line#"${line%%║*}"}
  [ "${#line}" = "$width" ] || fail "rows: the row of \"$row\" is ${#line} characters wide, the title's $width"
done
leave_menu rows

open_menu cyrillic
cyrillic=$(screen)
leave_menu cyrillic
open_menu ascii
ascii=$(screen)
leave_menu ascii
twin=$(sed 'y/ПриветмДосданя/PrivetmDosdana/' <<<"$cyrillic")
grep -q '╔═* Привет ═*╗' <<<"$cyrillic" || fail "cyrillic: the title: $cyrillic"
[ "$(grep '[╔║╚]' <<<"$twin")" = "$(grep '[╔║╚]' <<<"$ascii")" ] ||
  fail "the Cyrillic window differs from its ASCII twin: $(diff <(echo "$twin") <(echo "$ascii"))"

open_menu wide
shows '^ *║ 中 ok ║ *$' || fail "wide: 中 is not in two cells: $(screen | grep '║')"
leave_menu wide

# A Japanese window is the screen of its ASCII twin of the same cell widths, each character
# for two letters: the frame stands where the cells say.
open_menu japanese
japanese=$(screen)
leave_menu japanese
open_menu japanese_twin
twin=$(screen)
leave_menu japanese_twin
mapped=$(sed 's/日/NI/g; s/本/HO/g; s/語/NG/g; s/メ/ME/g; s/ニ/NI/g; s/ュ/YU/g; s/ー/UU/g; s/東/TO/g; s/京/KY/g;
  s/へ/HE/g; s/行/IK/g; s/く/KU/g; s/大/OO/g; s/阪/SA/g' <<<"$japanese")
grep -q '║ 東京へ行く  ║' <<<"$japanese" || fail "japanese: $(grep '║' <<<"$japanese")"
[ "$(grep '[╔║╚]' <<<"$mapped")" = "$(grep '[╔║╚]' <<<"$twin")" ] ||
  fail "the Japanese window differs from its twin: $(diff <(echo "$mapped") <(echo "$twin"))"

# A window over the right half of 本 leaves no half of it, and closing puts it back whole.
open_menu halves
keys Enter
wait_for '╔═ C ╗' || fail "halves: the covering window: $(screen | grep '║')"
shows '^    ║ 日 ╔═ C ╗ 本 ║ *$' || fail "halves: the covered row: $(screen | grep '║')"
keys Escape
wait_for '^    ║ 日本日本日本 ║ *$' || fail "halves: not whole again: $(screen | grep '║')"
leave_menu halves

# A field of length 10 takes five ideographs; the editor steps over each as one character:
# Home, two Rights and Delete take out the third; End goes to the field's last cell, and
# from the blanks two Lefts reach the last ideograph, which x overwrites.
rm -f "$work/typed.txt"
type_line "clear; $menurun -f alphabets.dat typed; echo STATUS=\$?"
wait_for '^ Name:' || fail "ideographs: no field: $(screen | grep -v '^ *$')"
sleep 0.3
t send-keys -t test -l -- "日本語中文"
wait_for '^ Name: 日本語中文' || fail "ideographs: the field shows: $(screen | grep Name)"
t send-keys -t test -l -- "字"
sleep 0.3
shows '^ Name: 日本語中字' || fail "ideographs: the last one not overwritten: $(screen | grep Name)"
keys Home Right Right
sleep 0.3
[ "$(t display-message -p -t test '#{cursor_x}')" = 11 ] ||
  fail "ideographs: the cursor after Home and two Rights is at $(t display-message -p -t test '#{cursor_x}')"
keys Delete
wait_for '^ Name: 日本中字 *$' || fail "ideographs: Delete: $(screen | grep Name)"
keys End Left Left
t send-keys -t test -l -- "x"
wait_for '^ Name: 日本中x *$' || fail "ideographs: End, Left, Left and x: $(screen | grep Name)"
keys Enter
script_ends ideographs
[ "$(cat "$work/typed.txt" 2>/dev/null)" = "日本中x" ] || fail "ideographs: the command got $(cat "$work/typed.txt")"

# Typed Cyrillic and €: the directory and the command's bytes are UTF-8.
typed='Жук€'
type_line "clear; $menurun -f alphabets.dat typed; echo STATUS=\$?"
wait_for '^ Name:' || fail "typed: no field: $(screen | grep -v '^ *$')"
sleep 0.3
t send-keys -t test -l -- "$typed"
wait_for "^ Name: $typed" || fail "typed: the field shows: $(screen | grep Name)"
keys Enter
script_ends typed
[ -d "$work/$typed" ] || fail "typed: mkdir did not make $typed: $(ls "$work" | od -c | head -n 3)"
[ "$(bytes "$work/typed.txt")" = "$(hex "$typed")" ] || fail "typed: the command got $(bytes "$work/typed.txt")"

# A Thai window is the screen of its ASCII twin of the same cells: the marks stand in the
# cells of the letters before them.
open_menu thai
thai=$(screen)
leave_menu thai
open_menu thai_twin
thai_twin=$(screen)
leave_menu thai_twin
grep -q '║ สวัสดี  ║' <<<"$thai" || fail "thai: the label: $(grep '║' <<<"$thai")"
mapped=$(sed 's/สวัสดี/SWSD/; s/ครับ/KRB/; s/ไทย/TAI/' <<<"$thai")
[ "$(grep '[╔║╚]' <<<"$mapped")" = "$(grep '[╔║╚]' <<<"$thai_twin")" ] ||
  fail "the Thai window differs from its twin: $(diff <(echo "$mapped") <(echo "$thai_twin"))"

# é typed as e and U+0301 is é in one cell, and reaches the command composed.
rm -f "$work/typed.txt"
type_line "clear; $menurun -f alphabets.dat typed; echo STATUS=\$?"
wait_for '^ Name:' || fail "composed: no field: $(screen | grep -v '^ *$')"
sleep 0.3
t send-keys -t test -l -- $'e\xcc\x81t'
wait_for '^ Name: ét' || fail "composed: the field shows: $(screen | grep Name)"
[ "$(t display-message -p -t test '#{cursor_x}')" = 9 ] ||
  fail "composed: the cursor after é and t is at $(t display-message -p -t test '#{cursor_x}')"
keys Enter
script_ends composed
[ "$(bytes "$work/typed.txt")" = c3a974 ] || fail "composed: the command got $(bytes "$work/typed.txt")"

# Letter case in every alphabet: an onkey entry's getchar answer д is Д through issame, a
# section named Меню is found as меню, and uppercase turns ağaç into AĞAÇ.
rm -f "$work/answer.txt" "$work/upper.txt"
open_menu hotkey
t send-keys -t test -l -- "д"
wait_file "$work/answer.txt" || fail "issame: д did not match Д"
[ "$(cat "$work/answer.txt" 2>/dev/null)" = "д" ] || fail "issame: the answer was $(cat "$work/answer.txt")"
leave_menu hotkey
open_menu меню
shows '║ Да +║' || fail "меню: the menu Меню is not found: $(screen | grep -v '^ *$')"
leave_menu меню
type_line "clear; $menurun -f alphabets.dat upper; echo STATUS=\$?"
wait_for '^ Word:' || fail "uppercase: no field: $(screen | grep -v '^ *$')"
sleep 0.3
t send-keys -t test -l -- "ağaç"
wait_for '^ Word: ağaç' || fail "uppercase: the field shows: $(screen | grep Word)"
keys Enter
script_ends uppercase
[ "$(cat "$work/upper.txt" 2>/dev/null)" = "AĞAÇ" ] || fail "uppercase: the command got $(cat "$work/upper.txt")"

# The C locale: the bytes a terminal sends reach the command and mkdir as they came.
rm -f "$work/typed.txt"
type_line "clear; LC_ALL=C $menurun -f alphabets.dat typed; echo STATUS=\$?"
wait_for '^ Name:' || fail "C locale: no field: $(screen | grep -v '^ *$')"
sleep 0.3
t send-keys -t test -H 41 e9 c4 42
keys Enter
script_ends "C locale"
[ "$(bytes "$work/typed.txt")" = 41e9c442 ] || fail "C locale: the typed bytes reached the command as $(bytes "$work/typed.txt")"
[ -d "$work/A"$'\xe9\xc4'"B" ] || fail "C locale: the typed bytes were not the directory's name: $(ls "$work" | od -c | head -n 3)"

finish
