#!/usr/bin/env bash
# Commands run by menurun in a real terminal (tmux): their output stays on the screen, what
# menurun shows next appears after it, a cd in a command lasts, and Ctrl-C ends the
# command, not menurun.
# Usage: terminal_command_test.sh MENURUN
menurun=$1
. "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$work/there"
cat > "$work/cmd.dat" <<DATA
menu main at 2,50 dims 4,20 name " cmd "
item "&Go" script work
item "&Stay" return 7
script work
execute printf "\033[12;1Hout-one\nout-two\n"
getchar first
execute cd $work/there
execute pwd > cwd.txt
execute sleep 30
execute echo alive > alive.txt
getchar second
DATA

start_shell
save_modes before.txt
rm -f "$work/pid.txt"
type_line "clear; sh -c 'echo \$\$ > pid.txt; exec \"\$0\" -f cmd.dat' '$menurun'; echo STATUS=\$?"
wait_for ' cmd ' || fail "the menu did not appear"
wait_file "$work/pid.txt"
pid=$(cat "$work/pid.txt")

keys Enter
wait_for '^out-two' || fail "the command's output is not on the screen"
screen | sed -n 12,13p | tr '\n' ' ' | grep -q '^out-one *out-two' || fail "the command's output is not where it put it"
keys z
# getchar echoes the key at the cursor, which stands where the command left the terminal's.
wait_for '^z' || fail "the echo did not appear"
screen | grep -A1 '^out-two' | tail -1 | grep -q '^z' || fail "the echo is not after the command's output"

wait_file "$work/there/cwd.txt" || fail "pwd did not run in the directory of the cd"
[ "$(cat "$work/there/cwd.txt" 2>/dev/null)" = "$work/there" ] || fail "pwd printed $(cat "$work/there/cwd.txt" 2>/dev/null)"
[ "$(readlink "/proc/$pid/cwd" 2>/dev/null || echo "$work/there")" = "$work/there" ] ||
  fail "menurun is not in the directory of the cd: $(readlink "/proc/$pid/cwd")"

# The sleep runs now; Ctrl-C ends it, and the script goes on.
wait_process "sleep 30" || fail "the sleep did not start"
keys C-c
wait_file "$work/there/alive.txt" || fail "after Ctrl-C in the command the script did not go on"
kill -0 "$pid" 2>/dev/null || fail "Ctrl-C in the command ended menurun"

keys q
wait_for ' cmd ' || fail "the menu did not come back after the script"
keys Escape
wait_for 'STATUS=0' || fail "menurun did not end with status 0"
save_modes after.txt
cmp -s "$work/before.txt" "$work/after.txt" || fail "the terminal modes differ"

finish
