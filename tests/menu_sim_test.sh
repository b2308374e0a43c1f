#!/usr/bin/env bash
# Menus and scripts run whole through menurun-tool sim: the demo's first frame, a nested
# menu that leaves the screen as it found it, and a script's result as the exit status.
tool=$1
demo=$2
data="$(cd "$(dirname "$0")" && pwd)/data"
. "$(dirname "$0")/script_lib.sh"
cd "$work" || exit 1

# The demo's first menu, drawn and waiting for a key.
"$tool" sim -- -f "$demo" >first.txt
status=$?
[ "$status" = 1 ] || fail "first frame waits"
[ "$(tail -n 1 first.txt)" = "status: waiting" ] || fail "first frame status line"
grep -Eq '╔(═)+ +menurun demo +(═)+╗' first.txt || fail "first frame title"
grep -q '║ Quit with status 3  *║' first.txt || fail "first frame entries"

# Into the Looks menu and out again with Esc: the screen under it comes back, and only the
# highlight (an attribute) has moved.
"$tool" sim --keys "Down Down Enter" -- -f "$demo" >nested.txt
grep -q 'Entries can stand anywhere in the window:' nested.txt || fail "nested menu shown"
"$tool" sim --keys "Down Down Enter Esc" -- -f "$demo" >back.txt
cmp -s first.txt back.txt || fail "screen under the nested menu restored"
"$tool" sim --keys "Down Down Enter Esc Esc" -- -f "$demo" >end.txt
[ "$(tail -n 1 end.txt)" = "status: 0" ] || fail "Esc ends the demo with 0"

# A menu whose one entry runs a script ends with the script's result as its status; the
# script asks for a word first, in a field laid over the entry's label where the cursor
# stands ("Run" is its first three cells, overwritten by what is typed).
cp "$data/result.dat" result.dat
"$tool" sim --keys '"yes" Enter' -- -f result.dat >yes.txt
[ "$(tail -n 1 yes.txt)" = "status: 42" ] || fail "script result 42 is the status"
"$tool" sim --keys '"no" Enter' -- -f result.dat >no.txt
[ "$(tail -n 1 no.txt)" = "status: 7" ] || fail "script result 7 is the status"
"$tool" sim --keys 'Esc' -- -f result.dat >esc.txt
[ "$(tail -n 1 esc.txt)" = "status: 0" ] || fail "Esc in the field ends the script, the result stays 0"

finish
