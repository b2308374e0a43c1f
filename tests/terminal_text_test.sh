#!/usr/bin/env bash
# Text at the edges on a real terminal (tmux): a UTF-8 data file draws its characters in a
# frame as wide as the characters, a -d dump sent to a file is UTF-8, and with
# MENURUN_SECURE the shell key and Backspace do nothing; an old code page 866 file shows its
# Cyrillic with MENURUN_CODEPAGE=866, and Cyrillic typed into its field makes a directory
# named in UTF-8; in the C locale a typed byte reaches mkdir unchanged.
# Usage: terminal_text_test.sh MENURUN
menurun=$1
. "$(dirname "$0")/tmux_lib.sh"

cat > "$work/utf8.dat" <<'DATA'
menu main name " Menü → ─ "
text "Café crème ─── →"
item "&Café crème" return 1
item "&Menü → ─" return 2
DATA
start_shell

type_line "$menurun -d -f utf8.dat > dump.txt; echo status \$?"
wait_for '╚═+╝' || fail "the menu is not drawn"
expected='╔════ Menü → ─ ════╗
║ Café crème ─── → ║
║ Café crème       ║
║ Menü → ─         ║
╚══════════════════╝'
[ "$(screen | grep -v '^ *$' | head -n 5)" = "$expected" ] || fail "the frame: $(screen | grep -v '^ *$')"
grep -q $'\tTEXT: &Caf\xc3\xa9 cr\xc3\xa8me\t' "$work/dump.txt" || fail "the dump is not UTF-8: $(od -c "$work/dump.txt" | head)"
keys Escape
wait_for '^status 0' || fail "Esc did not end the menu"

type_line "clear; MENURUN_SECURE=1 $menurun -f utf8.dat; echo status \$?"
wait_for '╚═+╝' || fail "secure: the menu is not drawn"
keys '!'
keys BSpace
keys Down Enter
wait_for '^status 2' || fail "secure: ! or Backspace did something: $(screen | grep -v '^ *$')"
screen | grep -q 'Item #' && fail "secure: Backspace showed the dump"

# An old file in code page 866: "Меню" as its title, an entry whose script asks for a name
# and makes a directory of it.
printf 'menu main name " \x8c\xa5\xad\xee "\nitem "&Ask" script ask\nitem "&End" return 7\nscript ask\ngetstring name length 10\nmkdir $name\nreturn 0\n' > "$work/cp866.dat"
type_line "clear; MENURUN_CODEPAGE=866 $menurun -f cp866.dat; echo status \$?"
wait_for '╔ Меню ╗' || fail "cp866: the title: $(screen | grep -v '^ *$')"
keys Enter
sleep 0.3
t send-keys -t test -l -- 'Жук'
keys Enter Down Enter
wait_for '^status 7' || fail "cp866: the menu did not end: $(screen | grep -v '^ *$')"
[ -d "$work/Жук" ] || fail "cp866: the typed name did not reach mkdir as UTF-8: $(ls "$work")"

# The C locale: a typed byte from 0x80 on is the byte the directory gets.
type_line "clear; LC_ALL=C $menurun -f cp866.dat; echo status \$?"
wait_for '^\+-* *-*\+' || fail "C locale: the menu is not drawn: $(screen | grep -v '^ *$')"
keys Enter
sleep 0.3
t send-keys -t test -H 41 e9 42
keys Enter Down Enter
wait_for '^status 7' || fail "C locale: the menu did not end: $(screen | grep -v '^ *$')"
[ -d "$work/A"$'\xe9'"B" ] || fail "C locale: the typed byte was changed: $(ls "$work" | od -c | head -3)"

finish
