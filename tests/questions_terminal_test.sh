#!/usr/bin/env bash
# The ready questions on a real terminal, called from a shell script as the guide shows
# them: the text answer lands in the script's variable through $( ), Esc ends the script
# through || exit; the choice's number is the exit status the script branches on.
# Usage: questions_terminal_test.sh MENURUN EXAMPLES-FOLDER
menurun=$1
examples=$2
source "$(dirname "$0")/tmux_lib.sh"

bin=$work/bin
mkdir -p "$bin"
ln -s "$menurun" "$bin/menurun"
cat > "$work/ask-name.sh" <<SH
#!/bin/sh
name=\$(QUESTION="Your name?" menurun -f $examples/ask.dat) || exit
echo "Hello, \$name."
SH
cat > "$work/pick-size.sh" <<SH
#!/bin/sh
CHOICE1=Small CHOICE2=Medium CHOICE3=Large QUESTION="Which size?" menurun -f $examples/choose.dat
case \$? in
  1) echo "size: small" ;;
  2) echo "size: medium" ;;
  3) echo "size: large" ;;
  0) echo "size: not chosen" ;;
  *) echo "no answer" ;;
esac
SH

start_shell
type_line "clear; PATH=$bin:\$PATH sh ask-name.sh; echo status \$?"
wait_for 'Your name\?' || fail "ask: no question: $(screen)"
t send-keys -t test -l 'Ann'
wait_for '║  Ann  ' || fail "ask: the field: $(screen)"
t send-keys -t test Enter
wait_for '^Hello, Ann\.$' || fail "ask: the answer is not in the variable: $(screen)"
wait_for '^status 0$' || fail "ask: status: $(screen)"

type_line "clear; PATH=$bin:\$PATH sh ask-name.sh; echo status \$?"
wait_for 'Your name\?' || fail "ask again: no question: $(screen)"
t send-keys -t test Escape
wait_for '^status 1$' || fail "ask: Esc does not end the script with 1: $(screen)"
shows 'Hello' && fail "ask: the script went on after Esc: $(screen)"

type_line "clear; PATH=$bin:\$PATH sh pick-size.sh"
wait_for '3  Large' || fail "choose: no choices: $(screen)"
t send-keys -t test Down
t send-keys -t test Enter
wait_for '^size: medium$' || fail "choose: Down Enter: $(screen)"

[ "$failures" = 0 ] || exit 1
echo "all passed"
