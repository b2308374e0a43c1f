#!/usr/bin/env bash
# menurun where it meets the terminal around it, in tmux: the caller's descriptors reach the
# commands, mouse reports are no keys, no terminal is a failed run, a monochrome TERM shows
# the highlight in reverse, the screen stands at the top left of a larger terminal and gives way to
# a notice in a smaller one, and resizes repaint at once.
# Usage: terminal_edges_test.sh MENURUN
menurun=$1
. "$(dirname "$0")/tmux_lib.sh"

cat > "$work/edges.dat" <<'DATA'
menu main at 3,10 dims 8,40 name " edges "
background blue
textcolor btwhite
item "&Write to fd 3" execute "echo hello >&3"
item "&Second entry" return 6
text "Esc leaves"
DATA

# Runs menurun on the data file with the words before it (environment, redirections) and
# waits for its frame.
run_menurun() {
  type_line "clear; $1 '$menurun' -f edges.dat; echo STATUS=\$?"
  wait_for '╔═+ edges ═+╗' || fail "$2: the menu did not appear"
}

start_shell

# The caller's 3>file is the command's fd 3.
run_menurun "exec 3>fd3.txt;" "fd 3"
keys Enter
wait_file "$work/fd3.txt" || fail "the command's fd 3 is not the caller's"
[ "$(cat "$work/fd3.txt" 2>/dev/null)" = hello ] || fail "fd 3 holds: $(cat "$work/fd3.txt" 2>/dev/null)"

# Mouse reports, X10 and SGR, change nothing and open no shell ('!' is the shell key, the
# blank and '#' would be keys too); the key after them still counts.
wait_colours $'\e\\[94m\e\\[47mW\e\\[34mrite to fd 3' || fail "the first entry is not highlighted"
shown=$(screen_colours)
keys -l $'\e[M !!' $'\e[M#!!' $'\e[<0;12;5M' $'\e[<0;12;5m'
keys Down
wait_colours $'\e\\[94m\e\\[47mS\e\\[34mecond entry' || fail "Down after the mouse reports"
keys Up
wait_colours $'\e\\[94m\e\\[47mW\e\\[34mrite to fd 3' || fail "Up after the mouse reports"
# A shell opened by '!' would have taken the keys: Down and Up would not have moved.
[ "$(screen_colours)" = "$shown" ] || fail "the mouse reports changed the screen"
keys Escape
wait_for '^STATUS=0' || fail "Esc after the mouse reports"

# Without a terminal the run fails with 255, never a menu's choice.
type_line "clear; env -u TERM '$menurun' -f edges.dat; echo STATUS=\$?"
wait_for '^STATUS=255' || fail "no TERM: not 255"
screen | grep -q '^menurun: no terminal: TERM is not set$' || fail "no TERM: no message"
type_line "clear; TERM=dumb '$menurun' -f edges.dat; echo STATUS=\$?"
wait_for '^STATUS=255' || fail "TERM=dumb: not 255"
screen | grep -q '^menurun: no terminal: TERM is dumb$' || fail "TERM=dumb: no message"

# A terminal without colour: no colour sequence, the highlight in reverse video.
run_menurun "TERM=vt100" "vt100"
wait_colours $'\e\\[[0-9;]*7mW\e\\[0;7m' || fail "vt100: the highlight is not in reverse"
screen_colours | grep -q $'\e\\[[0-9;]*\\(3[0-7]\\|4[0-7]\\|9[0-7]\\)[;m]' && fail "vt100: colour sequences"
keys Escape
wait_for '^STATUS=0' || fail "vt100: Esc"

# In 120 x 40 the screen stands at the terminal's top left: the frame at column 10, row 3;
# nothing else written, not even blanks, so the rows below it and the right margin stay
# empty.
t resize-window -t test -x 120 -y 40
run_menurun "" "120 x 40"
wait_for '^ {10}╔═+ edges ═+╗ *$' || fail "120 x 40: the frame is not at column 10"
[ "$(screen | grep -n '╔' | cut -d: -f1)" = 4 ] || fail "120 x 40: the frame is not on row 4"
colours=$(screen_colours)
[ -z "$(sed -n '26,40p' <<<"$colours" | tr -d '\n')" ] || fail "120 x 40: rows below the screen written"
screen | sed -n 's/^.\{80\}//p' | grep -q '[^ ]' && fail "120 x 40: the right margin written"

# Smaller than 80 x 25: the notice, then after a resize to 80 x 25 the whole menu again.
t resize-window -t test -x 70 -y 20
wait_for '^menurun needs 80 x 25; this terminal is 70 x 20$' || fail "70 x 20: no notice"
screen | grep -q '╔' && fail "70 x 20: the menu is shown cut"
t resize-window -t test -x 80 -y 25
wait_for '^          ╔═+ edges ═+╗$' || fail "80 x 25 again: the menu is not back"
screen | grep -q 'menurun needs' && fail "80 x 25 again: the notice stays"
wait_colours $'\e\\[94m\e\\[47mW\e\\[34mrite to fd 3' || fail "80 x 25 again: no highlight"
keys Escape
wait_for '^STATUS=0' || fail "Esc after the resizes"

# Started in a small terminal, it shows the notice and still leaves with Esc.
t resize-window -t test -x 70 -y 20
type_line "clear; '$menurun' -f edges.dat; echo STATUS=\$?"
wait_for '^menurun needs 80 x 25; this terminal is 70 x 20$' || fail "started small: no notice"
keys Escape
wait_for '^STATUS=0' || fail "started small: Esc"

finish
