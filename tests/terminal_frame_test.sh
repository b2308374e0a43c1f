#!/usr/bin/env bash
# menurun in a real terminal (tmux): the frame's glyphs and colours, keys, and the terminal
# given back as it was, after a normal end, SIGTERM, Ctrl-\ and a stop from outside.
# Usage: terminal_frame_test.sh MENURUN
menurun=$1
. "$(dirname "$0")/tmux_lib.sh"

cat > "$work/frame.dat" <<'DATA'
menu main at 3,10 dims 8,40 name " frame "
background blue
textcolor btwhite
item "&First entry" return 5
item "&Second entry" return 6
text "Esc leaves"
DATA

# Runs menurun on the data file, its pid in $pid, its exit status shown afterwards.
run_menurun() {
  start_recorded "$menurun" frame.dat "clear; echo SHELL-SCREEN"
  wait_for 'frame' || fail "$1: the menu did not appear"
}

# After the run: the shell's screen is back, the frame gone, the modes as before.
check_given_back() {
  wait_for "STATUS=$2" || fail "$1: no STATUS=$2"
  screen | grep -q 'SHELL-SCREEN' || fail "$1: the shell's screen did not come back"
  screen | grep -q '╔' && fail "$1: the frame is still shown"
  save_modes after.txt
  cmp -s "$work/before.txt" "$work/after.txt" || fail "$1: the terminal modes differ: $(diff "$work/before.txt" "$work/after.txt")"
}

start_shell
save_modes before.txt

run_menurun "normal end"
shown=$(screen)
grep -Eq '^          ╔═{16} frame ═{15}╗$' <<<"$shown" || fail "top edge with title"
grep -Eq '^          ║ First entry {26}║$' <<<"$shown" || fail "entry row"
grep -Eq '^          ╚═{38}╝$' <<<"$shown" || fail "bottom edge"
grep -q 'SHELL-SCREEN' <<<"$shown" && fail "the menu is not on the alternate screen"
wait_colours $'\e\[94m\e\[47mF\e\[34mirst entry' || fail "highlighted entry with its marker"
screen_colours | grep -q $'\e\[97m\e\[44m╔' || fail "frame in bright white on blue"
keys Down
wait_colours $'\e\[94m\e\[47mS\e\[34mecond entry' || fail "Down moves the highlight"
keys Enter
check_given_back "normal end" 6

run_menurun "SIGTERM"
kill -TERM "$pid"
check_given_back "SIGTERM" 143

run_menurun "Ctrl-backslash"
keys 'C-\'
check_given_back "Ctrl-backslash" 131

run_menurun "stop and continue"
kill -TSTP "$pid"
wait_for 'Stopped' || fail "stop: the shell did not take over"
save_modes stopped.txt
cmp -s "$work/before.txt" "$work/stopped.txt" || fail "stop: the modes are not the start modes"
# The status of the stopped job was shown already; fg gives the one of its end.
type_line "fg; echo STATUS=\$?"
wait_for '╔═+ frame ═+╗' || fail "continue: the menu was not drawn again"
keys Escape
check_given_back "stop and continue" 0

finish
