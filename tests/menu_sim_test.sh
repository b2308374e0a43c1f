#!/usr/bin/env bash
# Menus and scripts run whole through menurun-tool sim: the demo's first frame, a nested
# menu that leaves the screen as it found it, and a script's result as the exit status.
tool=$1
demo=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/menurun-sim.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
passed=0 failed=0

check() {  # name, then a command that succeeds when the check holds
  local name=$1
  shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $name"; fi
}

# The demo's first menu, drawn and waiting for a key.
"$tool" sim -- -f "$demo" >first.txt
status=$?
check "first frame waits" [ "$status" = 1 ]
check "first frame status line" [ "$(tail -n 1 first.txt)" = "status: waiting" ]
check "first frame title" grep -Eq '╔(═)+ +menurun demo +(═)+╗' first.txt
check "first frame entries" grep -q '║ Quit with status 3  *║' first.txt

# Into the Looks menu and out again with Esc: the screen under it comes back, and only the
# highlight (an attribute) has moved.
"$tool" sim --keys "Down Down Enter" -- -f "$demo" >nested.txt
check "nested menu shown" grep -q 'Entries can stand anywhere in the window:' nested.txt
"$tool" sim --keys "Down Down Enter Esc" -- -f "$demo" >back.txt
check "screen under the nested menu restored" cmp -s first.txt back.txt
"$tool" sim --keys "Down Down Enter Esc Esc" -- -f "$demo" >end.txt
check "Esc ends the demo with 0" [ "$(tail -n 1 end.txt)" = "status: 0" ]

# A menu whose one entry runs a script ends with the script's result as its status; the
# script asks for a word first, in a field laid over the entry's label where the cursor
# stands ("Run" is its first three cells, overwritten by what is typed).
cp "$(dirname "$0")/data/result.dat" result.dat
"$tool" sim --keys '"yes" Enter' -- -f result.dat >yes.txt
check "script result 42 is the status" [ "$(tail -n 1 yes.txt)" = "status: 42" ]
"$tool" sim --keys '"no" Enter' -- -f result.dat >no.txt
check "script result 7 is the status" [ "$(tail -n 1 no.txt)" = "status: 7" ]
"$tool" sim --keys 'Esc' -- -f result.dat >esc.txt
check "Esc in the field ends the script, the result stays 0" [ "$(tail -n 1 esc.txt)" = "status: 0" ]

# An execute entry under --no-exec is listed with its substituted command line.
cat >exec.dat <<'DATA'
menu main
set who world
item "Greet" execute "echo hello $who" return 5
DATA
"$tool" sim --no-exec -- -f exec.dat >exec.txt
check "command listed" grep -qx 'command: echo hello world' exec.txt
check "execute entry returns 5" grep -qx 'status: 5' exec.txt

echo "menu sim: $passed passed, $failed failed"
[ "$failed" = 0 ]
