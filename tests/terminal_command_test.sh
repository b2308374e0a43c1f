#!/usr/bin/env bash
# Commands run by menurun in a real terminal (tmux): their output stays on the screen, what
# menurun shows next appears after it, a cd in a command lasts, Ctrl-C ends the command,
# not menurun, Ctrl-Z stops both, and a command (with the jobs it left) ends when menurun
# is killed. A stop that an orphaned menurun never gets leaves the terminal raw.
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
start_recorded "$menurun" cmd.dat
wait_for ' cmd ' || fail "the menu did not appear"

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

# Killed during a command, menurun takes the command and the job it left with it.
cat > "$work/long.dat" <<DATA
menu main at 2,50 dims 4,20 name " long "
item "&Wait" execute "sleep 41 & sleep 40; echo done > done.txt"
item "&Stay" return 7
DATA
start_recorded "$menurun" long.dat
wait_for ' long ' || fail "the long menu did not appear"
keys Enter
wait_process "sleep 40" || fail "the command did not start"
wait_process "sleep 41" || fail "the command's job did not start"
kill -TERM "$pid"
wait_for 'STATUS=143' || fail "menurun did not end by SIGTERM"
gone() { ! runs "sleep 40" && ! runs "sleep 41"; }
wait_until gone || fail "a process of the command outlived menurun"
save_modes killed.txt
cmp -s "$work/before.txt" "$work/killed.txt" || fail "the terminal modes differ after the kill"

# Ctrl-Z stops the command and menurun with it, back at the shell; fg goes on with both.
cat > "$work/stop.dat" <<DATA
menu main at 2,50 dims 4,20 name " stop "
item "&Go" execute "sleep 2; echo finished > finished.txt"
item "&Stay" return 7
DATA
type_line "clear; $menurun -f stop.dat; echo STATUS=\$?"
wait_for ' stop ' || fail "the stop menu did not appear"
keys Enter
wait_process "sleep 2" || fail "the command to stop did not start"
keys C-z
wait_for 'Stopped' || fail "Ctrl-Z in the command did not stop menurun"
wait_for 'STATUS=148' || fail "the shell did not see menurun stopped"
type_line "fg"
wait_file "$work/finished.txt" || fail "the command did not go on after fg"
wait_for ' stop ' || fail "the menu did not come back after the stopped command"
keys Escape
wait_gone ' stop ' || fail "menurun did not end after the stop"

# menurun as the first process of a window is a session leader: its group is orphaned and
# the kernel discards a stop sent to it. The menu goes on raw: Down moves, nothing echoes.
cat > "$work/orphan.dat" <<DATA
menu main at 2,50 dims 4,20 name " orphan "
item "&First" return 1
item "&Second" execute "echo second > chosen.txt" return 7
DATA
t new-window -d -n orphan -c "$work" "$menurun -f orphan.dat"
orphan_screen() { t capture-pane -p -t test:orphan 2>/dev/null; }
orphan_shows() { orphan_screen | grep -Eq -- "$1"; }
wait_until orphan_shows ' orphan ' || fail "the orphaned menu did not appear"
orphan_pid=$(t display-message -p -t test:orphan '#{pane_pid}')
kill -TSTP "$orphan_pid"
sleep 0.2  # no sign to wait for: the stop that did not happen shows nothing
t send-keys -t test:orphan Down
orphan_shows '\^\[\[B' && fail "after the stop Down echoed: the terminal is cooked"
t send-keys -t test:orphan Enter
wait_file "$work/chosen.txt" || fail "after the stop Down and Enter did not choose the second entry"
[ "$(cat "$work/chosen.txt" 2>/dev/null)" = second ] || fail "chosen.txt holds $(cat "$work/chosen.txt" 2>/dev/null)"

finish
