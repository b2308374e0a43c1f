#!/usr/bin/env bash
# The demo and a script's result in a real terminal: frame glyphs and colours, the arrow
# keys, an execute entry and the way back, Esc and the exit status.
menurun=$1
demo=$2
. "$(dirname "$0")/tmux_lib.sh"
start_shell

# The demo: its frame in bright white on blue, the first item highlighted (blue on white).
type_line "'$menurun' -f '$demo'; echo \"status=\$?\""
wait_for '╔(═)+ menurun demo (═)+╗' || fail "the demo's frame is not drawn"
screen | grep -q '║ Files in this directory  *║' || fail "the first item is not drawn"
screen_colours | grep -q $'\e\\[97m\e\\[44m╔' || fail "the frame is not bright white on blue"
wait_colours $'\e\\[94m\e\\[47mF\e\\[34miles in this directory' \
  || fail "the first item is not highlighted with its marker"

# Down moves the highlight to the second item.
keys Down
wait_colours $'\e\\[94m\e\\[47mG\e\\[34mreeting from a variable' \
  || fail "Down did not move the highlight"

# The greeting entry runs its command on the same screen and waits for Enter.
keys Enter
wait_for 'Hello from the demo' || fail "the command's output is not shown"
wait_for 'Press Enter to return to the menu' || fail "the command did not ask for Enter"
keys Enter
wait_for '║ Greeting from a variable  *║' || fail "the menu did not come back"
# What the command printed (after clearing the screen, above the window) stays on the screen
# around it.
screen | grep -q 'Press Enter to return to the menu\.' || fail "the command's output did not stay around the menu"

# Esc ends the demo with status 0 and gives the shell its screen back.
keys Escape
wait_for '^status=0' || fail "Esc did not end the demo with status 0"
screen | grep -q 'menurun demo' && fail "the menu is still shown after the end"

# A menu whose single entry runs a script: the script's result is the exit status.
cp "$(dirname "$0")/data/result.dat" "$work/result.dat"
type_line "clear; '$menurun' -f result.dat; echo \"status=\$?\""
wait_for 'Run the script' || fail "the script's menu is not drawn"
keys -l yes
keys Enter
wait_for '^status=42' || fail "the script's result 42 is not the exit status"

finish
