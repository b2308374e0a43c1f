#!/usr/bin/env bash
# What the user sees around commands in a real terminal (tmux), at 80 x 25 and in a larger
# 120 x 40: the menus are whole again after a command in a submenu, a field starts from what
# the screen shows (not from an answer that a command erased), a command's absolute moves
# land on the menu's screen, a pager's exit leaves the menus on the alternate screen, a long
# message is folded onto the screen, a field over a menu's text keeps that text after a
# command that wrote nothing to the terminal, and getchar echoes each key as one glyph.
# Usage: terminal_screen_test.sh MENURUN
menurun=$1
. "$(dirname "$0")/tmux_lib.sh"
. "$(dirname "$0")/message_lib.sh"

cp "$(dirname "$0")/data/screen.dat" "$work/screen.dat"
long=$(sed -n 's/^goto //p' "$work/screen.dat")

# The main menu whole: its frame and every line inside it (the first 19 characters of the
# first 10 rows; bash counts characters in a UTF-8 locale).
main_whole() {
  local LC_ALL=C.UTF-8 line shown=""
  while IFS= read -r line; do shown+="${line:0:19}|"; done < <(screen | sed -n 1,10p)
  [ "$shown" = "╔═════ main ══════╗|║ Sub             ║|║ Ask             ║|║ Pager           ║|║ Long            ║|║ Field           ║|║ Key             ║|║ Quit            ║|║ main text stays ║|╚═════════════════╝|" ]
}

# Waits until no command of menurun's runs, so that the keys typed next reach menurun and
# not a command, nor the terminal's line discipline in between.
no_command() { [ -z "$(ps -o pid= --ppid "$pid")" ]; }
settle() { wait_until no_command || fail "$size: a command did not end"; }

start_shell
for size in 80x25 120x40; do
  t resize-window -t test -x "${size%x*}" -y "${size#*x}"
  rm -f "$work/answer.txt" "$work/field.txt" "$work/x.txt"
  start_recorded "$menurun" screen.dat
  wait_for '═ main ═' || fail "$size: the menu did not appear"

  # A clear in the submenu: when the submenu closes, the main menu is whole.
  keys Enter
  wait_for '║ Clear' || fail "$size: the submenu did not open"
  keys Enter
  wait_gone 'main text stays' || fail "$size: the clear did not run"
  settle
  keys Down Enter
  wait_until main_whole || fail "$size: the main menu is not whole after the submenu's command"

  # The field after the guide's prompt idiom starts empty the second time too, and the
  # prompt stands on row 20.
  keys Down
  for answer in abcd x; do
    rm -f "$work/answer.txt"
    keys Enter
    wait_for '^ Name:' || fail "$size: no prompt"
    [ "$(screen | grep -n '^ Name:' | cut -d: -f1)" = 20 ] || fail "$size: the prompt is not on row 20"
    settle
    keys -l "$answer"
    keys Enter
    wait_file "$work/answer.txt" || fail "$size: no answer for $answer"
    [ "$(cat "$work/answer.txt")" = "$answer" ] || fail "$size: typed $answer, the field gave $(cat "$work/answer.txt")"
    settle
    wait_until main_whole || fail "$size: the main menu is not whole after the script"
  done

  # A pager leaves the alternate screen when it quits; the menus go back onto it.
  keys Down Enter
  wait_for '^3$' || fail "$size: the pager did not show its text"
  keys q
  wait_until main_whole || fail "$size: the main menu is not whole after the pager"
  settle
  [ "$(t display-message -p -t test '#{alternate_on}')" = 1 ] || fail "$size: the menus are not on the alternate screen"

  # A long message is folded: every character of it is on the screen.
  keys Down Enter
  wait_for 'error: goto target not found' || fail "$size: no message"
  [ "$(screen | message_text)" = "error: goto target not found: $long" ] || fail "$size: the message shows: $(screen | message_text)"
  keys Enter
  wait_gone 'error: goto' || fail "$size: the message stayed"

  # A field over the entry's label after a command that wrote nothing keeps the label.
  keys Down Enter
  wait_file "$work/x.txt" || fail "$size: the command before the field did not run"
  settle
  keys Enter
  wait_file "$work/field.txt" || fail "$size: no field value"
  [ "$(cat "$work/field.txt")" = Field ] || fail "$size: the field started with: $(cat "$work/field.txt")"
  settle

  # getchar's echo: Esc is an arrow at once, before any other key; the letter after it
  # takes its cell.
  keys Down Enter
  wait_for '^ Key:' || fail "$size: no key prompt"
  settle
  keys Escape
  wait_for '^ Key: ←$' || fail "$size: the echo of Esc is not an arrow at once"
  keys a
  wait_gone '^ Key: ←' || fail "$size: the letter did not replace the arrow"
  [ "$(screen | sed -n 22p)" = " Key: a" ] || fail "$size: the echo row shows: $(screen | sed -n 22p)"

  keys Escape
  wait_for 'STATUS=0' || fail "$size: menurun did not end with status 0"
done

finish
