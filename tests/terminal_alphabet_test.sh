#!/usr/bin/env bash
# Every alphabet on a real terminal (tmux, 80 x 25, a UTF-8 locale): the rows that authors
# write in Portuguese, German, Spanish and Russian, a price in euros, dashes and curly
# quotes show as written, each in a row as wide as the window; a Cyrillic window is the
# screen of its ASCII twin letter for letter; a character one cell cannot hold is one
# U+FFFD; Cyrillic and € typed into a field reach mkdir and a command as UTF-8; and in the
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
shows '^ *║ � ok *║ *$' || fail "wide: 中 is not one U+FFFD: $(screen | grep '║')"
leave_menu wide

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
