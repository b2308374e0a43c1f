#!/usr/bin/env bash
# Text at the edges on a real terminal (tmux): a UTF-8 data file draws its characters in a
# frame as wide as the characters, a -d dump sent to a file is UTF-8, and with
# MENURUN_SECURE the shell key and Backspace do nothing.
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

finish
