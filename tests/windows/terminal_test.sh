#!/usr/bin/env bash
# menurun.exe under Wine in a real terminal (tmux, 80 x 25): Wine shows the program's
# console screen buffer in the terminal it runs in. The frame and a Down must look as the
# POSIX program draws them for the same data file; Enter on an entry ends the run with its
# status and the caller's screen back; an execute entry's output stays around the menu.
# Usage: terminal_test.sh MENURUN.EXE POSIX-MENURUN DATA-FILE
# Status 77 (skipped) where tmux or Wine is not installed.
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
posix=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
data=$3
command -v wine >/dev/null 2>&1 || { echo "wine is not installed: skipped"; exit 77; }
. "$(dirname "$0")/../tmux_lib.sh"

cp "$data" "$work/menu.dat"
cat >"$work/echo.dat" <<'DAT'
menu main at 10,10
item "Echo" execute "echo hello from cmd"
item "Quit" return 7
DAT
# Wine in a prefix of its own, made before the pane's shell (which starts with an empty
# environment) runs the program.
wine="env WINEPREFIX='$work/prefix' WINEDEBUG=-all wine '$exe'"
WINEPREFIX=$work/prefix WINEDEBUG=-all wineboot -i >/dev/null 2>&1
start_shell

# The frame that a program draws first, and after a Down: the text, and the colours of the
# highlighted entry. (The escape sequences that bring the colours differ: Wine leaves the
# console's white on black to the terminal's own colours.)
frames() {
  local program=$1 name=$2
  t send-keys -t test "clear; $program -f menu.dat; echo status=\$?" Enter
  wait_until shows '[╔┌]' || fail "$name: no frame: $(screen)"
  sleep 3
  screen >"$work/$name.first"
  screen_colours >"$work/$name.first-colours"
  t send-keys -t test Down
  sleep 1
  screen >"$work/$name.down"
  screen_colours >"$work/$name.down-colours"
  t send-keys -t test Escape
  wait_for 'status=0' || fail "$name: Esc does not end the run with status 0: $(screen)"
  sleep 0.5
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

# An entry's status, and the menu gone. (Wine's console starts the terminal afresh: it
# cannot show what the terminal held before, so the caller's screen is Wine's blank one.)
t send-keys -t test "clear; echo caller-text; $wine -f echo.dat; echo status=\$?" Enter
wait_for '║ Quit' || fail "the echo menu does not show: $(screen)"
t send-keys -t test Enter
wait_for 'from cmd' || fail "the command's output does not show: $(screen)"
shows '║ Echo' || fail "the menu is not drawn again over the output: $(screen)"
t send-keys -t test Down Enter
wait_for 'status=7' || fail "Quit does not end with status 7: $(screen)"
hides '║ Quit' || fail "the menu stays after the run: $(screen)"

[ "$failures" = 0 ]
