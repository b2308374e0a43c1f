#!/usr/bin/env bash
# The key decoder on a real terminal, in tmux: the terminal's string answers are no keys. A
# command asks tmux for its version (Esc [ > q); tmux answers with a DCS string, Esc P >|tmux
# ... Esc \, which must not reach the getchar after the command: it waits for a real key.
# Usage: terminal_keys_test.sh MENURUN
menurun=$1
. "$(dirname "$0")/tmux_lib.sh"

cat > "$work/keys.dat" <<'DATA'
menu main at 2,50 dims 4,20 name " keys "
item "&Go" script ask
item "&Stay" return 7
script ask
execute printf "\033[>q"
getchar first
execute echo "first=${first}." > first.txt
getchar second
execute echo "second=${second}." > second.txt
DATA

start_shell
start_recorded "$menurun" keys.dat
wait_for ' keys ' || fail "the menu did not appear"

keys Enter
# The answer comes at once; given time, getchar would have taken its letters by now.
sleep 1
[ -e "$work/first.txt" ] && fail "the terminal's answer was read as a key: $(cat "$work/first.txt")"
keys z
wait_file "$work/first.txt" || fail "getchar did not take the key typed after the answer"
[ "$(cat "$work/first.txt" 2>/dev/null)" = "first=z." ] || fail "the first key: $(cat "$work/first.txt" 2>/dev/null)"
sleep 0.5
[ -e "$work/second.txt" ] && fail "the second getchar took a key of the answer: $(cat "$work/second.txt")"
keys y
wait_file "$work/second.txt" || fail "the second getchar did not take its key"
[ "$(cat "$work/second.txt" 2>/dev/null)" = "second=y." ] || fail "the second key: $(cat "$work/second.txt" 2>/dev/null)"
keys Escape
wait_for '^STATUS=0' || fail "Esc did not leave the menu after the script"

finish
