#!/usr/bin/env bash
# MENURUN_SECURE on a real terminal (tmux), as an operator's adversary meets it: find given a
# pattern that would hand find an -exec of an interactive shell searches for that pattern
# instead; a password gate given two words goes to denied; a menu field given an option does
# not open another data file. Without MENURUN_SECURE the same keys reach the shell and pass
# the gate.
# Usage: terminal_secure_test.sh MENURUN
menurun=$1
. "$(dirname "$0")/tmux_lib.sh"

cat > "$work/launch.dat" <<'DATA'
menu main
item "&Find" script find
item "&Admin" script gate
item "&Open" script where
script find
execute printf "\033[20;1H Pattern: "
getstring pattern length 60
execute find projects -iname ${pattern} -print
execute printf "\033[22;1H searched"
script gate
execute printf "\033[20;1H Password: "
getstring pw length 20
if not issame ${pw} SECRET goto denied
execute printf "\033[22;1H admin menu"; sleep 2
return
:denied
execute printf "\033[22;1H denied"; sleep 2
script where
execute printf "\033[20;1H Menu: "
getstring dest length 40
runmenu $dest
DATA
printf 'menu main\nitem "&Shell" execute "touch pwned"\n' > "$work/evil.dat"
mkdir -p "$work/projects/alpha"
touch "$work/projects/alpha/a.txt"
shell_payload='"x -o -exec sh -c sh {} +"'
start_shell

type_line "MENURUN_SECURE=1 $menurun -f launch.dat; echo status \$?"
wait_for '╚═+╝' || fail "secure: the menu is not drawn"
keys Enter
wait_for 'Pattern:' || fail "secure: no pattern field"
t send-keys -t test -l -- "$shell_payload"
keys Enter
wait_for 'searched' || fail "secure: find did not search for the pattern: $(screen | grep -v '^ *$')"
keys Down Enter
wait_for 'Password:' || fail "secure: no password field"
t send-keys -t test -l -- '"a a"'
keys Enter
wait_for 'denied' || fail "secure: the gate let two words through: $(screen | grep -v '^ *$')"
screen | grep -q 'admin menu' && fail "secure: the admin menu opened"
wait_for '╚═+╝' || fail "secure: the menu is not back"
keys Down Enter
wait_for 'Menu:' || fail "secure: no menu field"
t send-keys -t test -l -- '-fevil.dat'
keys Enter
wait_for 'typed text not allowed as an option: -fevil.dat' || fail "secure: option: no message: $(screen | grep -v '^ *$')"
keys Enter Escape
wait_for '^status' || fail "secure: Esc did not end the menu"
[ -e "$work/pwned" ] && fail "secure: the typed command ran"

# Without the lock-down the pattern reaches find as its own words: its -exec starts a shell,
# in which the test types a command.
type_line "clear; $menurun -f launch.dat; echo status \$?"
wait_for '╚═+╝' || fail "plain: the menu is not drawn"
keys Enter
wait_for 'Pattern:' || fail "plain: no pattern field"
t send-keys -t test -l -- "$shell_payload"
keys Enter
sleep 1
type_line "touch pwned; exit"
wait_until test -e "$work/pwned" || fail "plain: without MENURUN_SECURE find no longer reaches the shell"
wait_for 'searched' || fail "plain: the script did not go on after the shell"
keys Down Enter
wait_for 'Password:' || fail "plain: no password field"
t send-keys -t test -l -- '"a a"'
keys Enter
wait_for 'admin menu' || fail "plain: without MENURUN_SECURE two words no longer pass the gate"
wait_for '╚═+╝' || fail "plain: the menu is not back"
keys Escape
wait_for '^status' || fail "plain: Esc did not end the menu"

finish
