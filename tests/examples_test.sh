#!/usr/bin/env bash
# The examples: each checks clean, and each runs in the simulator as its comments say.
# Usage: examples_test.sh MENURUN-TOOL EXAMPLES-FOLDER
tool=$1
examples=$(cd "$2" && pwd)
. "$(dirname "$0")/script_lib.sh"
cd "$work" || exit 1
# Runs an example in the simulator: its output in $out, the status line in $last.
sim() {
  out=$(env HOME="$work" USER=op "$tool" sim "$@" 2>&1)
  last=$(tail -n 1 <<<"$out")
}

# A note says how the file was read (the old code-page files say so); it is no mistake.
for file in "$examples"/*.dat; do
  report=$("$tool" check "$file")
  rc=$?
  mistakes=$(grep -v '^[^:]*:[0-9]*: note: ' <<<"$report")
  [ "$rc" = 0 ] && [ -z "$mistakes" ] || fail "$(basename "$file") does not check clean: $report"
done
out=$(MENURUN_CODEPAGE=866 "$tool" check "$examples/cp866.dat")
grep -qx ".*/cp866.dat:11: note: read as an old file of code page 866, since line 11 is not UTF-8" <<<"$out" ||
  fail "cp866: check's note: $out"

# The demo: its command entries clear the screen before their output.
sim --no-exec --keys 'Enter Down Enter Esc' -- -f "$examples/demo.dat"
[ "$(grep -c '^command: clear; ' <<<"$out")" = 2 ] || fail "demo: the commands do not clear the screen: $out"
[ "$last" = "status: 0" ] || fail "demo: $last"

# The launcher: two columns, status lines, the nested Disks menu, F1 help, paged output.
sim --no-exec -- -f "$examples/launcher.dat"
grep -q '║ ║ Uptime and load *║  ║ System log *║ ║' <<<"$out" || fail "launcher: the two columns: $out"
grep -q 'Operator:   op' <<<"$out" || fail "launcher: the operator's status line"
sim --no-exec --keys 'Down Down Down Enter' -- -f "$examples/launcher.dat"
grep -q 'Largest in /var/log' <<<"$out" || fail "launcher: the Disks menu is not open"
sim --no-exec --keys 'Down Down Down Enter Enter Esc' -- -f "$examples/launcher.dat"
grep -qx 'command: df -h | LESSSECURE=1 less -R' <<<"$out" || fail "launcher: free space is not paged: $out"
sim --no-exec --keys 'F1' -- -f "$examples/launcher.dat"
grep -q 'Press any key to go back.' <<<"$out" || fail "launcher: F1 shows no help"
sim --keys 'Right Down Down Down Enter "ab-123" Enter Esc' -- -f "$examples/launcher.dat"
[ "$last" = "status: 0" ] || fail "launcher ticket: $last"
grep -q ' AB-123$' "$work/operator-tickets.txt" || fail "launcher: the ticket is not in the log"
sim --keys 'Right Down Down Down Enter "ab-123"  Enter' -- -f "$examples/launcher.dat"
grep -q 'Ticket:     AB-123' <<<"$out" || fail "launcher: the ticket does not come back into the menu"
# Locked down: a ticket number holding a character active for the shell is refused.
out=$(env HOME="$work" MENURUN_SECURE=1 "$tool" sim --keys 'Right Down Down Down Enter "a;b" Enter' -- -f "$examples/launcher.dat")
grep -q 'typed text not allowed in command' <<<"$out" || fail "launcher: MENURUN_SECURE let typed ; through"
[ "$(grep -c 'A;B' "$work/operator-tickets.txt")" = 0 ] || fail "launcher: the refused ticket was logged"

# The setup script: the folder made, the outcome shown in the menu and returned.
sim --keys 'Enter "made" Enter' -- -f "$examples/setup.dat"
[ -d made ] || fail "setup: the folder was not made"
grep -q 'State:   made, and ready' <<<"$out" || fail "setup: the state does not come back into the menu"
sim --keys 'Enter "made" Enter Down Down Enter' -- -f "$examples/setup.dat"
[ "$last" = "status: 2" ] || fail "setup: a folder that is there: $last"
: > plain-file
sim --keys 'Enter "plain-file" Enter Down Down Enter' -- -f "$examples/setup.dat"
[ "$last" = "status: 3" ] || fail "setup: a file: $last"
sim --keys 'Enter Esc Down Down Enter' -- -f "$examples/setup.dat"
[ "$last" = "status: 4" ] || fail "setup: Esc in the field: $last"

# The confirmation: 1 yes, 2 no, 0 Esc, and the shell script branches on it.
for row in 'Enter:1' 'Right Enter:2' 'Esc:0'; do
  out=$(QUESTION="Go on?" "$tool" sim --keys "${row%:*}" -- -f "$examples/confirm.dat")
  [ "$(tail -n 1 <<<"$out")" = "status: ${row#*:}" ] || fail "confirm: ${row%:*} gives $(tail -n 1 <<<"$out")"
done
out=$(QUESTION="Go on?" "$tool" sim -- -f "$examples/confirm.dat")
grep -q '║  Go on?  *║' <<<"$out" || fail "confirm: the question is not shown: $out"
grep -q '║  *Yes  *No  *║' <<<"$out" || fail "confirm: the answers are not Yes and No without YES and NO: $out"
# The answers come from YES and NO.
out=$(QUESTION="Keep the log?" YES=Keep NO=Drop "$tool" sim -- -f "$examples/confirm.dat")
grep -q '║  *Keep  *Drop  *║' <<<"$out" || fail "confirm: YES and NO are not the answers: $out"
out=$(QUESTION="Keep the log?" YES=Keep NO=Drop "$tool" sim --keys "Right Enter" -- -f "$examples/confirm.dat")
[ "$(tail -n 1 <<<"$out")" = "status: 2" ] || fail "confirm: Drop gives $(tail -n 1 <<<"$out")"
sim_menurun sim-menurun "$tool"
for row in 'Enter:yes: deleting' 'Right Enter:no: the backups stay' 'Esc:put aside'; do
  answer=$(KEYS=${row%%:*} MENURUN=./sim-menurun sh "$examples/confirm.sh")
  [ "${answer#"${row#*:}"}" != "$answer" ] || fail "confirm.sh after ${row%%:*}: $answer"
done

# The text question: the answer goes to a command that prints it (status 0), Esc gives 1,
# and an answer the shell would read is refused with the note, the question put again.
out=$(QUESTION="Your name?" "$tool" sim --no-exec --keys '"Ann" Enter' -- -f "$examples/ask.dat")
grep -q '^command: printf "%s\\n" "Ann" *$' <<<"$out" || fail "ask: the answer's command: $out"
[ "$(tail -n 1 <<<"$out")" = "status: 0" ] || fail "ask: an answer gives $(tail -n 1 <<<"$out")"
out=$(QUESTION="Your name?" "$tool" sim --no-exec --keys 'Esc' -- -f "$examples/ask.dat")
[ "$(tail -n 1 <<<"$out")" = "status: 1" ] || fail "ask: Esc gives $(tail -n 1 <<<"$out")"
for typed in '"a;b"' '"a$b"' '"a`b"' '"a\\b"' '"a)b"'; do
  out=$(QUESTION="Your name?" "$tool" sim --no-exec --keys "$typed Enter" -- -f "$examples/ask.dat")
  grep -q 'Not in an answer: \$ ` \\ ; & | < > ( )' <<<"$out" || fail "ask: $typed is not refused: $out"
  grep -q '^command:' <<<"$out" && fail "ask: $typed reaches a command: $out"
done
out=$(QUESTION="Your name?" "$tool" sim --no-exec --keys '"a;b" Enter "Bob" Enter' -- -f "$examples/ask.dat")
grep -q '^command: printf "%s\\n" "Bob" *$' <<<"$out" || fail "ask: the answer after a refused one: $out"
out=$(QUESTION="Your name?" "$tool" sim --keys '"Ann"' -- -f "$examples/ask.dat")
grep -q '║  Your name?  *║' <<<"$out" || fail "ask: the question is not shown: $out"
grep -q '║  Ann  *║' <<<"$out" || fail "ask: the field is not in the window: $out"

# The choice: the number of the choice taken, 0 for Esc; as many entries as choices set.
three=(CHOICE1=Small CHOICE2=Medium CHOICE3=Large QUESTION="Which size?")
for row in 'Enter:1' 'Down Enter:2' 'Up Enter:3' 'Esc:0'; do
  out=$(env "${three[@]}" "$tool" sim --keys "${row%:*}" -- -f "$examples/choose.dat")
  [ "$(tail -n 1 <<<"$out")" = "status: ${row#*:}" ] || fail "choose: ${row%:*} gives $(tail -n 1 <<<"$out")"
done
out=$(env "${three[@]}" "$tool" sim -- -f "$examples/choose.dat")
grep -q '║  Which size?  *║' <<<"$out" || fail "choose: the question: $out"
grep -q '║  3  Large  *║' <<<"$out" || fail "choose: the third choice: $out"
[ "$(grep -c '║  [0-9]  ' <<<"$out")" = 3 ] || fail "choose: not three choices: $out"
nine=()
for i in 1 2 3 4 5 6 7 8 9; do nine+=("CHOICE$i=Choice$i"); done
out=$(env "${nine[@]}" "$tool" sim --keys 'Up Enter' -- -f "$examples/choose.dat")
[ "$(tail -n 1 <<<"$out")" = "status: 9" ] || fail "choose: the ninth of nine: $(tail -n 1 <<<"$out")"
out=$("$tool" sim -- -f "$examples/choose.dat")
[ "$(tail -n 1 <<<"$out")" = "status: 0" ] || fail "choose: no choices: $(tail -n 1 <<<"$out")"

# The old file in code page 437 bytes shows its glyphs, and its command goes out as UTF-8.
sim --no-exec --keys 'Enter' -- -f "$examples/cp437.dat"
grep -q 'Menü für das Büro' <<<"$out" || fail "cp437: the title"
grep -q '│ Café, Crêpes, Garçon  *│' <<<"$out" || fail "cp437: the accented letters"
grep -qx 'command: clear; echo Grüße aus München; sleep 2' <<<"$out" || fail "cp437: the command: $out"

# The old code page 866 file: with the setting its Cyrillic letters, and its commands get
# them as UTF-8; without it the bytes are code page 437's glyphs.
MENURUN_CODEPAGE=866 sim --no-exec --keys 'Down Enter' -- -f "$examples/cp866.dat"
grep -q '═ Главное меню ═' <<<"$out" || fail "cp866: the title: $out"
grep -q '│ Привет! Выберите пункт меню\.  *│' <<<"$out" || fail "cp866: the text"
grep -qx 'command: clear; echo Привет из Москвы; sleep 2' <<<"$out" || fail "cp866: the command: $out"
sim --no-exec -- -f "$examples/cp866.dat"
grep -q 'Главное' <<<"$out" && fail "cp866: Cyrillic without the setting"

# Japanese and Thai: the frame's right edge stands in one column on every row, as the cells
# of the text say (a kanji two cells, a Thai mark none); five kanji fill the field of ten.
cells_of_rows() {  # the cells from each row's left edge to its right edge, one line each
  python3 -c '
import sys, unicodedata
for line in sys.stdin:
    if "\u2551" not in line: continue
    row = line[line.index("\u2551"):line.rindex("\u2551") + 1]
    print(sum(0 if unicodedata.category(c) in ("Mn", "Me", "Cf") else
              2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in row))'
}
sim --keys 'Down Down Down Enter "山田花子" Enter' -- -f "$examples/japanese.dat"
[ "$(cells_of_rows <<<"$out" | sort -u | wc -l)" = 1 ] || fail "japanese: the rows differ in cells: $(cells_of_rows <<<"$out" | sort -u)"
grep -q '║  お名前: 山田花子   ' <<<"$out" || fail "japanese: the name: $(grep '║' <<<"$out")"
sim --no-exec --keys 'Enter' -- -f "$examples/japanese.dat"
grep -qx 'command: clear; echo ラーメン: 900 円 — ありがとう!; sleep 2' <<<"$out" || fail "japanese: the command: $out"
sim -- -f "$examples/thai.dat"
[ "$(cells_of_rows <<<"$out" | sort -u | wc -l)" = 1 ] || fail "thai: the rows differ in cells: $(cells_of_rows <<<"$out" | sort -u)"
grep -q '║  2 ต้มยำกุ้ง ............... 120 บาท' <<<"$out" || fail "thai: the entry: $(grep '║' <<<"$out")"

finish
