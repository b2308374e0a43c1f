#!/usr/bin/env bash
# What the user sees around commands, in menurun-tool sim: the menus are whole again after
# a command in a submenu, the guide's prompt lands on row 20 with a field that starts from
# what the screen shows, a long message shows every character, a field over a menu's text
# keeps that text after a command that wrote nothing to the screen, and getchar echoes each
# key as one glyph.
# Usage: screen_sim_test.sh MENURUN-TOOL
tool=$1
. "$(dirname "$0")/script_lib.sh"
. "$(dirname "$0")/message_lib.sh"
cp "$(dirname "$0")/data/screen.dat" "$work/screen.dat" || exit 1
cd "$work" || exit 1
long=$(sed -n 's/^goto //p' screen.dat)

main='╔═════ main ══════╗
║ Sub             ║
║ Ask             ║
║ Pager           ║
║ Long            ║
║ Field           ║
║ Key             ║
║ Quit            ║
║ main text stays ║
╚═════════════════╝'
sim() { LC_ALL=C.UTF-8 "$tool" sim "$@" -- -f screen.dat 2>&1; }
top() { head -n 10 <<<"$1" | sed 's/ *$//'; }

out=$(sim --keys 'Enter Enter Down Enter')
[ "$(top "$out")" = "$main" ] || fail "the main menu is not whole after the submenu's command: $(top "$out")"

out=$(sim --keys 'Down Enter "abcd" Enter Enter x Enter')
[ "$(cat answer.txt 2>/dev/null)" = x ] || fail "typed x, the field gave $(cat answer.txt 2>/dev/null)"
[ "$(sed -n 20p <<<"$out" | sed 's/ *$//')" = " Name: x" ] || fail "the prompt is not on row 20: $out"
[ "$(top "$out")" = "$main" ] || fail "the main menu is not whole after the script"

out=$(sim --keys 'Down Down Down Enter')
shown=$(message_text <<<"$out")
[ "$shown" = "error: goto target not found: $long" ] || fail "the long message shows: $shown"

sim --keys 'Down Down Down Down Enter Enter' >/dev/null
[ "$(cat field.txt 2>/dev/null)" = Field ] || fail "the field started with: $(cat field.txt 2>/dev/null)"

# getchar echoes each key tried as one glyph in the same cell: Esc as an arrow at once, and
# the letter that follows over it.
out=$(sim --keys 'Down Down Down Down Down Enter Esc')
[ "$(sed -n 22p <<<"$out" | sed 's/ *$//')" = " Key: ←" ] || fail "the echo of Esc: $(sed -n 22p <<<"$out")"
out=$(sim --keys 'Down Down Down Down Down Enter Esc 7 a')
[ "$(sed -n 22p <<<"$out" | sed 's/ *$//')" = " Key: a" ] || fail "the echo of Esc, 7 and a: $(sed -n 22p <<<"$out")"

finish
