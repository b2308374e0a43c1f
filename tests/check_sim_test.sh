#!/usr/bin/env bash
# check names what a run shows: each bad script line of the table is run in the simulator,
# and every message that the run shows must be among check's diagnostics at the line's
# FILE:LINE. Then check's own warnings for the layout traps, each at its line.
# Usage: check_sim_test.sh MENURUN-TOOL
tool=$1
here=$(dirname "$0")
source "$here/script_lib.sh"
source "$here/message_lib.sh"
cd "$work" || exit 1

# One bad line a row, line 5 of its file. A message's window stays until a key is read, and
# the next message takes its place: the screen shows the last message the bad line gave,
# over the menu that waits for a key when the script has ended (or over a getchar's wait).
while IFS= read -r line; do
  [ -n "$line" ] || continue
  printf 'menu m\nitem go script s\nitem stay return 1\nscript s\n%s\n' "$line" > bad.dat
  check_out=$("$tool" check bad.dat)
  message=$(timeout 10 "$tool" sim --keys 'Enter' -- -f bad.dat 2>&1 | message_text)
  if [ -z "$message" ]; then
    fail "'$line': the run shows no message"
  else
    grep -qxF "bad.dat:5: script s: $message" <<<"$check_out" ||
      fail "'$line': the run shows \"$message\"; check says: $check_out"
  fi
done <<'LINES'
getchar c bogus
getchar c letter bogus number
set x type float 1
set y hello world
set n type int 5 * 2
getstring n length 0
getstring name 20
getstring name length 10 shouting
getstring name
getstring name length 10 length 0
if bogus 1 2 set x 1
LINES

# A nested run of a section that the file does not hold shows nothing: check says so.
printf 'menu m\nitem go script s\nscript s\nrunmenu nosuchmenu\n' > bad.dat
out=$("$tool" check bad.dat)
grep -qxF "bad.dat:4: script s: warning: no menu section 'nosuchmenu' in this file" <<<"$out" || fail "runmenu: $out"

# The layout traps, each at the line that makes it.
cat > traps.dat <<'DATA'
menu traps at 0,0 name "A title far wider than this little window"
hotkey F10 help
item "Kept" return 1
item "Bound" return 2 hotkey F12 help
item "Below" at 30,2 return 3
box at 20,70 dims 10,20
menu help at 20,60 dims 10,30
item "Help" return 1
DATA
out=$("$tool" check traps.dat)
while IFS= read -r want; do
  grep -qxF "$want" <<<"$out" || fail "traps: no \"$want\" in: $out"
done <<'WANT'
traps.dat:1: menu traps: warning: the title is 41 cells wide, wider than its window's 7 inside the frame: it covers the frame's corners
traps.dat:2: menu traps: warning: 'F10' is read as F1: a function key is one of F1 to F9
traps.dat:4: menu traps: warning: 'F12' is read as F1: a function key is one of F1 to F9
traps.dat:5: menu traps: warning: this entry (row 30, column 2) lies outside the 80 x 25 screen: it is not shown, yet it can be chosen
traps.dat:6: menu traps: warning: this box (rows 20 to 29, columns 70 to 89) reaches past the 80 x 25 screen
traps.dat:7: menu help: warning: the window (rows 20 to 29, columns 60 to 89) reaches past the 80 x 25 screen
WANT
[ "$(wc -l <<<"$out")" = 6 ] || fail "traps: not six diagnostics: $out"

# A menu that fits is told nothing: the same title in a window wide enough, F9.
printf 'menu fits at 2,2 name "Fits"\nhotkey F9 fits\nitem "A wide enough entry" return 1\n' > fits.dat
out=$("$tool" check fits.dat) || fail "fits: $out"

finish
