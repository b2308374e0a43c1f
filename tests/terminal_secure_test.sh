#!/usr/bin/env bash
# MENURUN_SECURE on a real terminal (tmux): a folder field given a name that holds a command
# keyword makes the folder and shows the message instead of running the command; a menu
# field given an option does not open another data file. Without MENURUN_SECURE the same
# keys run the typed command.
# Usage: terminal_secure_test.sh MENURUN
menurun=$1
. "$(dirname "$0")/tmux_lib.sh"

cat > "$work/launch.dat" <<'DATA'
menu main
item "&Folder" script mk
item "&Open" script where
script mk
execute printf "\033[20;1H Folder: "
getstring folder length 40
mkdir $folder
script where
execute printf "\033[20;1H Menu: "
getstring dest length 40
runmenu $dest
DATA
printf 'menu main\nitem "&Shell" execute "touch pwned"\n' > "$work/evil.dat"
start_shell

type_line "MENURUN_SECURE=1 $menurun -f launch.dat; echo status \$?"
wait_for '╚═+╝' || fail "secure: the menu is not drawn"
keys Enter
wait_for 'Folder:' || fail "secure: no folder field"
t send-keys -t test -l -- '"d execute touch pwned #"'
keys Enter
wait_for 'typed text not allowed as a command' || fail "secure: no message: $(screen | grep -v '^ *$')"
keys Enter
[ -d "$work/d execute touch pwned #" ] || fail "secure: the folder was not made as typed"
keys Down Enter
wait_for 'Menu:' || fail "secure: no menu field"
t send-keys -t test -l -- '-fevil.dat'
keys Enter
wait_for 'typed text not allowed as an option' || fail "secure: option: no message: $(screen | grep -v '^ *$')"
keys Enter Escape
wait_for '^status' || fail "secure: Esc did not end the menu"
[ -e "$work/pwned" ] && fail "secure: the typed command ran"

type_line "clear; rmdir 'd execute touch pwned #'; $menurun -f launch.dat; echo status \$?"
wait_for '╚═+╝' || fail "plain: the menu is not drawn"
keys Enter
wait_for 'Folder:' || fail "plain: no folder field"
t send-keys -t test -l -- '"d execute touch pwned #"'
keys Enter
wait_until test -e "$work/pwned" || fail "plain: without MENURUN_SECURE the typed command no longer runs"
keys Escape
wait_for '^status' || fail "plain: Esc did not end the menu"

finish
