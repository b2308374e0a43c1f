#!/usr/bin/env bash
# menurun.exe under Wine in a real terminal (tmux, 80 x 25): Wine shows the program's
# console screen buffer in the terminal it runs in. The frame and a Down must look as the
# POSIX program draws them for the same data file, and the Japanese example's as well (as the
# POSIX sim holds it too; Wine writes a two-cell character twice, see below); Enter on an entry ends the run with its
# status and the caller's screen back; an execute entry's output stays around the menu; a
# getstring field laid over a command's output starts with that output. With SEND-BREAK.EXE
# (tests/windows/send_break.cpp), Ctrl-Break as the console delivers it: it ends the run with
# status 255 and the menu gone, while a Ctrl-Break during a command does not; Ctrl-C, typed or
# delivered as the console's event, is the Ctrl-C key at a menu (status 255), and typed during
# a command ends the command alone. At 120 x 40 the screen stands at the top left, at 70 x 20
# the notice shows instead.
# Usage: terminal_test.sh MENURUN.EXE POSIX-MENURUN DATA-FILE [SEND-BREAK.EXE]
# Status 77 (skipped) where tmux or Wine is not installed.
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
posix=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
data=$3
send_break=${4:+$(cd "$(dirname "$4")" && pwd)/$(basename "$4")}
command -v wine >/dev/null 2>&1 || { echo "wine is not installed: skipped"; exit 77; }
. "$(dirname "$0")/../tmux_lib.sh"
# Wine starts programs and answers keys slowly on a busy machine: the waits here last up to
# 20 s (a wait only ends early, never passes on time alone).
wait_long() {
  local i
  for i in 1 2 3 4; do wait_until "$@" && return 0; done
  return 1
}
wait_for() { wait_long shows "$1"; }
wait_file() { wait_long test -s "$1"; }
wait_hidden() { wait_long hides "$1"; }
not() { ! "$@"; }
# Whether a process of this test's Wine prefix runs whose command line matches the extended
# regular expression (in any letter case).
wine_runs() {
  local pid args
  while read -r pid args; do
    grep -qiE -- "$1" <<<"$args" || continue
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$work/prefix" && return 0
  done < <(ps -eo pid=,args=)
  return 1
}
# No menurun.exe of the prefix runs, nor the console Wine gave it: a console that Wine
# keeps a moment longer would take the keys of the next line typed.
wine_idle() { ! wine_runs 'menurun\.exe' && ! wine_runs 'conhost\.exe'; }
# Types a line into the pane's shell once the Wine programs of the line before have ended.
pane_line() {
  wait_long wine_idle || fail "the Wine programs of the line before do not end"
  t send-keys -t test "$1" Enter
}
# The number of rows of the pane that hold more than blanks.
rows_written() { screen | grep -c '[^ ]'; }
only_one_row() { [ "$(rows_written)" = 1 ]; }
# Whether the pane with its colours differs from a capture.
changed_from() { ! screen_colours | cmp -s - "$1"; }

cp "$data" "$work/menu.dat"
cat >"$work/echo.dat" <<'DAT'
menu main at 10,10
item "Echo" execute "echo hello from cmd"
item "Quit" return 7
DAT
# The script's command writes a text where the cursor is and moves the cursor back over it
# (cmd's set /p writes without a line end; the backspaces move back), then tells that it ran.
backspaces=$(printf '\b%.0s' $(seq 1 14))
cat >"$work/field.dat" <<DAT
menu main at 10,10
item "Field" script field
item "Wait" execute "echo waiting> waiting.txt & pause"
item "Long" execute "echo long> long.txt & ping -n 60 127.0.0.1 > nul & echo after> after.txt"
item "Quit" return 7

script field
execute <nul set /p "=hello-from-cmd$backspaces" & echo ran> ran.txt
getstring answer length 14
execute >answer.txt echo \$answer
DAT
# Wine in a prefix of its own, made before the pane's shell (which starts with an empty
# environment) runs the program. The pane's Wine gets the environment Wine finds its server
# by (the prefix and TMPDIR, under which the server's socket is), so that it and
# send_break.exe, run from here, reach the same server. The server and every Wine process
# of the prefix stop on every way out.
wine_env="WINEPREFIX='$work/prefix' WINEDEBUG=-all${TMPDIR:+ TMPDIR='$TMPDIR'}"
wine="env $wine_env wine '$exe'"
. "$(dirname "$0")/wine_lib.sh"
trap 't kill-server >/dev/null 2>&1; stop_wine "$work/prefix"; cleanup' EXIT
trap 'exit 1' INT TERM HUP
start_wine "$work/prefix"
start_shell

# The frame that a program draws first, and after a Down: the text, and the colours of the
# highlighted entry. (The escape sequences that bring the colours differ: Wine leaves the
# console's white on black to the terminal's own colours.)
# Runs a program on a data file from a cleared screen and waits for its frame to settle; the
# fourth argument says where, in the failure.
open_frame() {  # PROGRAM FILE NAME [WHERE]
  pane_line "clear; $1 -f $2; echo status=\$?"
  wait_long shows '[╔┌]' || fail "$3: no frame$4: $(screen)"
  sleep 3
}
# Ends the run with Esc and waits for the shell's status 0.
close_frame() {
  t send-keys -t test Escape
  wait_for 'status=0' || fail "$1: Esc does not end the run ${2:-with status 0}: $(screen)"
  sleep 0.5
}
frames() {  # PROGRAM NAME [FILE]
  local program=$1 name=$2
  open_frame "$program" "${3:-menu.dat}" "$name"
  screen >"$work/$name.first"
  screen_colours >"$work/$name.first-colours"
  t send-keys -t test Down
  wait_long changed_from "$work/$name.first-colours"
  sleep 1  # the rest of the change
  screen >"$work/$name.down"
  screen_colours >"$work/$name.down-colours"
  close_frame "$name"
}

# The highlighted entry of a capture with colours: its hotkey's colours and letter, and its
# text in the entry's colours. (Wine's terminal output leaves the console's white on black
# to the terminal's default colours, so the blanks around differ in their sequences.)
highlight() { grep -o $'\e\\[94m\e\\[47m.\e\\[34m[A-Za-z ]*[a-z]' "$1"; }

frames "$posix" posix
frames "$wine" windows
cmp -s "$work/posix.first" "$work/windows.first" ||
  fail "the first frames differ: $(diff "$work/posix.first" "$work/windows.first" | head -20)"
cmp -s "$work/posix.down" "$work/windows.down" ||
  fail "the frames after Down differ: $(diff "$work/posix.down" "$work/windows.down" | head -20)"
cmp -s "$work/windows.first-colours" "$work/windows.down-colours" && fail "Down changed nothing"
for frame in first down; do
  [ -n "$(highlight "$work/posix.$frame-colours")" ] || fail "no highlighted entry in the POSIX frame after $frame"
  [ "$(highlight "$work/posix.$frame-colours")" = "$(highlight "$work/windows.$frame-colours")" ] ||
    fail "the highlighted entries differ after $frame: $(highlight "$work/windows.$frame-colours" | cat -v)"
done

# A Japanese menu, two cells a character: its frame and its text after a Down, as the POSIX
# program shows them and as the POSIX sim's screen holds them, cell for cell. Wine's console
# keeps a two-cell character in both of its cells (the leading and the trailing one, as the
# Windows console does) but writes each cell's character to the terminal, so that the
# terminal shows the character twice and everything right of it moves by two cells: each
# two-cell character followed by the same character is taken as the one character of the
# two cells before the screens are compared. A character drawn in one cell, or a half
# character, still leaves the row different.
one_of_two() { perl -CSD -pe 's/([\p{Ea=W}\p{Ea=F}])\1/$1/g'; }
# The sim's screen for the keys: its rows, without the status line below them and the
# blanks that end a row (the captures leave them out).
sim_screen() { (cd "$work" && "$tool" sim --no-exec --keys "$1" -- -f japanese.dat) | head -n 25 | sed 's/ *$//'; }
tool=$(dirname "$posix")/menurun-tool
cp "$(dirname "$0")/../../examples/japanese.dat" "$work/japanese.dat"
frames "$posix" posix-ja japanese.dat
frames "$wine" windows-ja japanese.dat
for frame in first down; do
  one_of_two <"$work/windows-ja.$frame" >"$work/windows-ja.$frame-cells"
  cmp -s "$work/posix-ja.$frame" "$work/windows-ja.$frame-cells" ||
    fail "the Japanese frames differ after $frame: $(diff "$work/posix-ja.$frame" "$work/windows-ja.$frame-cells" | head -20)"
done
grep -qF '║  1 ラーメン .............. 900 円              ║' "$work/posix-ja.first" ||
  fail "the POSIX program does not draw the Japanese menu in two cells a character: $(cat "$work/posix-ja.first")"
sim_screen '' | cmp -s - "$work/posix-ja.first" ||
  fail "the POSIX program's Japanese frame is not the sim's: $(sim_screen '' | diff - "$work/posix-ja.first" | head -20)"
sim_screen Down | cmp -s - "$work/posix-ja.down" ||
  fail "the POSIX program's Japanese frame after Down is not the sim's: $(sim_screen Down | diff - "$work/posix-ja.down" | head -20)"
cmp -s "$work/windows-ja.first-colours" "$work/windows-ja.down-colours" && fail "Down changed nothing in the Japanese menu"

# An entry's status, and the menu gone. (Wine's console starts the terminal afresh: it
# cannot show what the terminal held before, so the caller's screen is Wine's blank one.)
pane_line "clear; echo caller-text; $wine -f echo.dat; echo status=\$?"
wait_for '║ Quit' || fail "the echo menu does not show: $(screen)"
t send-keys -t test Enter
wait_for 'from cmd' || fail "the command's output does not show: $(screen)"
wait_for '║ Echo' || fail "the menu is not drawn again over the output: $(screen)"
t send-keys -t test Down Enter
wait_for 'status=7' || fail "Quit does not end with status 7: $(screen)"
wait_hidden '║ Quit' || fail "the menu stays after the run: $(screen)"

# Ctrl-C typed at a menu is the Ctrl-C key, which leaves the menu with -1 (status 255), as
# on POSIX, however the console delivers it.
pane_line "clear; $wine -f echo.dat; echo status=\$?"
wait_for '║ Quit' || fail "the echo menu does not show for Ctrl-C: $(screen)"
t send-keys -t test C-c
wait_for 'status=255' || fail "Ctrl-C at the menu does not end the run with 255: $(screen)"

# The system's own text in the console shows its characters, whatever the console's code
# page: the -d dump of a UTF-8 label, and a message that names a section given in UTF-8.
printf 'menu main at 10,10\nitem "Caf\303\251 \320\226" return 7\nitem "Quit" return 8\n' >"$work/accent.dat"
pane_line "clear; $wine -d -f accent.dat; echo status=\$?"
wait_for 'TEXT: Café Ж' || fail "the dump does not show the label's characters: $(screen)"
t send-keys -t test Down Enter
wait_for 'status=8' || fail "Quit does not end the dumped menu with 8: $(screen)"
pane_line "clear; $wine -f accent.dat Nowhere€; echo status=\$?"
wait_for 'no menu section Nowhere€ in accent.dat' || fail "the message does not show the section's characters: $(screen)"
wait_for 'status=255' || fail "a missing section does not end with 255: $(screen)"

# A getstring field laid over what a command left: the console's cells are read back, so the
# field starts with the command's text; two letters typed over its start change only them.
pane_line "clear; $wine -f field.dat; echo status=\$?"
wait_for '║ Quit' || fail "the field menu does not show: $(screen)"
t send-keys -t test Enter
wait_file "$work/ran.txt" || fail "the script's command did not run: $(screen)"
t send-keys -t test x y
wait_for 'xyllo-from-cmd' || fail "the field does not show the command's text under the typed letters: $(screen)"
t send-keys -t test Enter
wait_file "$work/answer.txt" || fail "the script did not go on after the field: $(screen)"
# (Substitution leaves a blank after the variable's value, so echo writes one at the end.)
answer=$(tr -d '\r' <"$work/answer.txt" | sed 's/ *$//')
[ "$answer" = "xyllo-from-cmd" ] || fail "the field took '$answer', not the command's text with xy typed over it"
wait_for '║ Quit' || fail "the menu is not back after the script: $(screen)"

# Ctrl-C during a command is the command's: it ends the command that runs (within the wait,
# while it alone would last a minute), not the menu, which takes its keys again. (Whether
# cmd goes on with the rest of the line is cmd's own: Windows's ends the line, Wine's goes
# on with it. The command waits without reading the console: Wine keeps a console read of a
# process that Ctrl-C ended waiting, and it would take the next line typed.)
t send-keys -t test Down Down Enter
wait_file "$work/long.txt" || fail "the long command did not start: $(screen)"
wait_long wine_runs '^ping ' || fail "the long command's ping does not run: $(screen)"
t send-keys -t test C-c
wait_long not wine_runs '^ping ' || fail "Ctrl-C does not end the command: $(screen)"
wait_long not wine_runs 'cmd\.exe' || fail "the command line does not end after Ctrl-C: $(screen)"
t send-keys -t test Down Enter
wait_for 'status=7' || fail "after Ctrl-C in a command, Quit does not end the run with 7: $(screen)"

# Ctrl-Break. A terminal cannot type it; send_break.exe delivers it as the console does, by a
# thread in menurun at the system's control routine. Ctrl-C's event is the Ctrl-C key;
# Ctrl-Break during a command is the command's; in the menu it ends the run with 255.
if [ -n "$send_break" ]; then
  brk() { WINEPREFIX=$work/prefix WINEDEBUG=-all wine "$send_break" menurun.exe "$@"; }
  pane_line "clear; $wine -f field.dat; echo status=\$?"
  wait_for '║ Quit' || fail "the field menu does not show again: $(screen)"
  brk c || fail "send_break.exe could not deliver Ctrl-C's event"
  wait_for 'status=255' || fail "Ctrl-C's event is not the Ctrl-C key, which ends the run with 255: $(screen)"

  pane_line "clear; $wine -f field.dat; echo status=\$?"
  wait_for '║ Quit' || fail "the field menu does not show again: $(screen)"
  t send-keys -t test Down Enter
  wait_file "$work/waiting.txt" || fail "the waiting command did not start: $(screen)"
  brk || fail "send_break.exe could not deliver Ctrl-Break during the command"
  t send-keys -t test Space
  wait_long not wine_runs 'pause' || fail "the waiting command does not end: $(screen)"
  t send-keys -t test Down Down Enter
  wait_for 'status=7' || fail "Ctrl-Break during a command ended the run, or Quit did not end it with 7: $(screen)"

  pane_line "clear; $wine -f field.dat; echo status=\$?"
  wait_for '║ Quit' || fail "the field menu does not show for Ctrl-Break: $(screen)"
  brk || fail "send_break.exe could not deliver Ctrl-Break"
  wait_for 'status=255' || fail "Ctrl-Break does not end the run with status 255: $(screen)"
  wait_hidden '║ Quit' || fail "the menu stays after Ctrl-Break: $(screen)"
fi

# A window of another size (Wine's console takes the terminal's size when the program
# starts): a larger one shows the screen at its top left, as the POSIX program does in the
# same terminal, and nothing around it; a smaller one the notice alone, keys still read.
large_frame() {
  local program=$1 name=$2
  open_frame "$program" menu.dat "$name" " at 120 x 40"
  screen >"$work/$name.large"
  close_frame "$name" "at 120 x 40"
}
t resize-window -t test -x 120 -y 40
large_frame "$posix" posix
large_frame "$wine" windows
cmp -s "$work/posix.large" "$work/windows.large" ||
  fail "the frames at 120 x 40 differ: $(diff "$work/posix.large" "$work/windows.large" | head -20)"
# (The capture ends each row at its last character: a cell written right of the screen
# would make its row differ.)
head -n 25 "$work/windows.large" | cmp -s - "$work/windows.first" ||
  fail "at 120 x 40 the screen is not the 80 x 25 one at the top left: $(head -n 25 "$work/windows.large" | diff "$work/windows.first" - | head -20)"
tail -n +26 "$work/windows.large" | grep -q '[^ ]' && fail "cells below the screen are written at 120 x 40"

t resize-window -t test -x 70 -y 20
pane_line "clear; $wine -f menu.dat; echo status=\$?"
wait_for '^menurun needs 80 x 25; this terminal is 70 x 20$' || fail "no notice at 70 x 20: $(screen)"
wait_long only_one_row || fail "the notice is not alone at 70 x 20: $(screen)"
t send-keys -t test Escape
wait_for 'status=0' || fail "Esc under the notice does not end the run with status 0: $(screen)"
t resize-window -t test -x 80 -y 25

[ "$failures" = 0 ]
