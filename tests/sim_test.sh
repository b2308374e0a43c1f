#!/usr/bin/env bash
# menurun-tool: sim runs that end, run out of keys, time out, list their commands or run
# them; bad usage; check; scramble and descramble.
# Usage: sim_test.sh MENURUN-TOOL
tool=$1
. "$(dirname "$0")/script_lib.sh"
cd "$work" || exit 1

# Runs the tool; its output in $out, the lines in $last (the status line), its status in $rc.
sim() {
  out=$("$tool" sim "$@" 2>"$work/stderr")
  rc=$?
  last=$(tail -n 1 <<<"$out")
}

cat > menurun.dat <<'DATA'
menu main at 5,20 dims 5,30 name " sim "
item "&One" return 1
item "&Two" return 2
item "&Run" script work
script work
execute echo made > marker.txt; printf "line-a\nline-b\n"
DATA

# A run that ends: its status on the last line, the tool's own status 0; the default data
# file is menurun.dat.
sim --keys 'Down' --keys 'Enter'
[ "$last" = "status: 2" ] || fail "ended run: last line '$last'"
[ "$rc" = 0 ] || fail "ended run: tool status $rc"
[ "$(wc -l <<<"$out")" = 26 ] || fail "ended run: not 25 screen lines and the status"

# Keys that run out while the menu waits: the menu is on the screen.
sim --keys 'Down'
[ "$last" = "status: waiting" ] || fail "waiting: last line '$last'"
[ "$rc" = 1 ] || fail "waiting: tool status $rc"
grep -q '^                    ╔════════════ sim ═══════════╗$' <<<"$out" || fail "waiting: the frame"
sed -n 8p <<<"$out" | grep -q '║ Two  ' || fail "waiting: the entries"

# --ansi: the same screen with its colours.
sim --ansi --keys 'Down'
sed -n 8p <<<"$out" | grep -q $'║ \e\\[0;[0-9]*;47mT\e\\[0;[0-9]*;47mwo\e\\[0;37;40m ' || fail "ansi: the highlighted entry"

# --no-exec: the command is listed after the screen and does not run.
sim --no-exec --keys 'Down Down Enter Esc'
[ "$last" = "status: 0" ] || fail "no-exec: last line '$last'"
grep -qx 'command: echo made > marker.txt; printf "line-a\\nline-b\\n" *' <<<"$out" || fail "no-exec: no command line"
[ -e marker.txt ] && fail "no-exec: the command ran"
[ "$(grep -c '^command: ' <<<"$out")" = 1 ] || fail "no-exec: not one command line"

# Commands run for real: their output reaches the simulated screen.
sim --keys 'Down Down Enter Esc'
[ "$last" = "status: 0" ] || fail "exec: last line '$last'"
[ -e marker.txt ] || fail "exec: the command did not run"
grep -q '^line-b' <<<"$out" || fail "exec: the command's output is not on the screen"
grep -q '^command: ' <<<"$out" && fail "exec: command lines listed"

# A character that the screen does not show types nothing: sim names it. (tests/lang has the
# text typed beyond ASCII that keys do type.)
cat > typed.dat <<'DATA'
menu main
item "&Name" script name
script name
getstring name length 6
getchar sign
execute echo $name $sign
DATA
sim --keys $'"\xc2\x85"' -- -f typed.dat
[ "$rc" = 2 ] && grep -q 'no key types:' "$work/stderr" || fail "typed text: a C1 control gives a key"

# --no-exec runs nothing at all: no directory is made (tests/lang has the listing of the
# actions in order); without it the directory is made.
cat > actions.dat <<'DATA'
menu main
item "&Go" script make return 4
script make
execute echo first
mkdir new dir
execute echo last
DATA
sim --no-exec -- -f actions.dat
[ -e "new dir" ] && fail "no-exec: the directory was made"
sim -- -f actions.dat
[ -d "new dir" ] || fail "exec: mkdir made no directory"

# Whether the process has ended (gone, or a zombie not reaped yet), waiting 5 s at most.
ended() {
  local _
  for _ in $(seq 50); do
    case $(ps -o stat= -p "$1") in "" | Z*) return 0 ;; esac
    sleep 0.1
  done
  return 1
}

# A job that a command leaves in the background does not hold the run (the run would time
# out otherwise), and ends when the run ends; when a run times out, the commands it started
# and their jobs are ended.
cat > background.dat <<'DATA'
menu main
item "&Go" execute "sleep 8 & echo $$! > left.pid; echo started" return 6
DATA
sim --timeout 4 -- -f background.dat
[ "$last" = "status: 6" ] || fail "background job: last line '$last'"
left=$(cat left.pid)
[ -n "$left" ] || fail "background job: no process number"
ended "$left" || { fail "the background job $left outlived the run"; kill "$left"; }
cat > held.dat <<'DATA'
menu main
item "&Go" execute "sleep 60 & echo $$! > job.pid; sleep 61" return 6
DATA
sim --timeout 1 -- -f held.dat
[ "$last" = "status: timeout" ] || fail "held: last line '$last'"
job=$(cat job.pid)
[ -n "$job" ] || fail "timeout: no process number"
ended "$job" || { fail "timeout: the background job $job still runs"; kill "$job"; }

# A shell key whose $SHELL cannot be started gives way to /bin/sh (which ends at once: its
# input is empty), and the message says why, with no false failure to start.
cat > two.dat <<'DATA'
menu main
item "&One" return 1
item "&Two" return 2
DATA
SHELL=/nonexistent/shell sim --keys '!' -- -f two.dat
grep -q "warning: the shell that SHELL names could not be started: No" <<<"$out" ||
  fail "shell key: no message for the \$SHELL that could not be started: $out"
grep -q "command could not be started" <<<"$out" && fail "shell key: a false failure to start: $out"

# A command that places and colours its output with escape sequences shows it where a
# terminal would: Hi at row 4, column 9, and Red after it in bright red.
cat > escape-command.dat <<'DATA'
menu main
item "&Go" script show
script show
execute printf "\033[2J\033[5;10HHi\033[1;31mRed"
getchar
DATA
sim --keys 'Enter' -- -f escape-command.dat
[ "$(sed -n 5p <<<"$out")" = "         HiRed" ] || fail "escape sequences: row 4 is '$(sed -n 5p <<<"$out")'"
[ "$(grep -cv '^ *$' <<<"$out")" = 2 ] || fail "escape sequences: more than the text and the status: $out"
sim --ansi --keys 'Enter' -- -f escape-command.dat
sed -n 5p <<<"$out" | grep -q $'^\e\\[0;37;40m         Hi\e\\[0;91;40mRed\e\\[0;37;40m ' || fail "escape sequences: Red is not bright red"

# --svg: the final screen as a picture of 80 x 25 cells, valid XML; a blinking cell (a bright
# background sets the blink bit) drawn bright on its background's colour, the cursor only
# while it is visible.
cat > picture.dat <<'DATA'
menu main at 2,2 dims 5,30
text "B&W" background ltred textcolor white
item "&Ask" script ask
item "&Quit" return 1
script ask
getstring word length 8
DATA
sim --svg menu.svg --keys 'Down' -- -f picture.dat
[ "$last" = "status: waiting" ] || fail "svg: last line '$last'"
if command -v python3 >/dev/null; then
  python3 - menu.svg <<'PY' || fail "svg: not a picture whose cell rects cover 2000 cells"
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
ns = "{http://www.w3.org/2000/svg}"
cells = [e for e in root.iter(ns + "rect") if e.get("class") == "cell"]
assert sum(int(e.get("width")) // 9 for e in cells) == 2000, len(cells)
assert root.get("width") == "720" and root.get("height") == "400"
PY
fi
# One rect for the run of the blinking cells' background, one text for their glyphs.
grep -q '<rect class="cell" x="36" y="48" width="27" height="16" fill="#AA0000"/>' menu.svg || fail "svg: the blinking cells' background"
grep -q '<text x="36" y="60" textLength="27" fill="#FFFFFF">B&amp;W</text>' menu.svg ||
  fail "svg: the blinking cells' bright glyphs, the ampersand escaped"
grep -q 'class="cursor"' menu.svg && fail "svg: a hidden cursor is drawn"
sim --svg field.svg --keys 'Enter' -- -f picture.dat
sim --svg no/such/folder.svg -- -f picture.dat
[ "$rc" = 2 ] || fail "svg: a picture that cannot be written gives status $rc"
grep -q 'class="cursor"' field.svg || fail "svg: the field's cursor is not drawn"

# Menurun's own arguments after --: a data file named by -f, a section.
cp menurun.dat other.dat
printf 'menu second\nitem "&Nine" return 9\n' >> other.dat
sim --keys 'Enter' -- -f other second
[ "$last" = "status: 9" ] || fail "arguments: last line '$last'"
sim -- -f missing
grep -q 'missing.dat: error: can not open menu file.' <<<"$out" || fail "driver error: not on the screen"
[ "$last" = "status: 3" ] || fail "driver error: last line '$last'"

# A run that never ends.
printf 'menu main\nitem "&Loop" script loop\nscript loop\n:top\ngoto top\n' > loop.dat
sim --timeout 0.5 -- -f loop.dat
[ "$last" = "status: timeout" ] || fail "timeout: last line '$last'"
[ "$rc" = 124 ] || fail "timeout: tool status $rc"

# Bad usage.
for args in "--keys Sideways" "--keys" "--bogus" "--timeout 0" "--timeout x"; do
  # shellcheck disable=SC2086
  sim $args
  [ "$rc" = 2 ] || fail "usage '$args': tool status $rc"
done
grep -q 'unknown key name: Sideways' < <("$tool" sim --keys Sideways 2>&1) || fail "usage: the bad key name is not named"
for command in sim scramble descramble check; do
  "$tool" "$command" --help | grep -q "usage: menurun-tool $command" || fail "$command --help"
done
version=$(sed -n 's/^project(menurun VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt")
[ "$("$tool" --version)" = "menurun-tool $version" ] || fail "--version: $("$tool" --version), project version $version"
"$tool" nothing >/dev/null 2>&1
[ $? = 2 ] || fail "unknown command: not status 2"

# check: every diagnostic with its file, line and section; status 1 when there is any, 2
# when the file cannot be read; --quiet prints nothing.
cat > bad.dat <<'DATA'
menu main
item "&One" return 1 sparkle
script lister
this is no command
script fine
return 1
DATA
check_out=$("$tool" check bad.dat)
check_rc=$?
[ "$check_rc" = 1 ] || fail "check: status $check_rc"
grep -qx "bad.dat:2: menu main: error: unknown 'item' word: sparkle" <<<"$check_out" || fail "check: menu main: $check_out"
grep -qx "bad.dat:4: script lister: error: unknown script command: this is no command" <<<"$check_out" || fail "check: script lister: $check_out"
[ "$(wc -l <<<"$check_out")" = 2 ] || fail "check: not two diagnostics: $check_out"
"$tool" check menurun.dat >/dev/null || fail "check: a clean file gives status 1"
"$tool" check nothing.dat >/dev/null 2>&1
[ $? = 2 ] || fail "check: a missing file does not give status 2"
"$tool" check . >/dev/null 2>&1
[ $? = 2 ] || fail "check: a directory does not give status 2"
mkfifo pipe.dat
"$tool" check pipe.dat >/dev/null 2>&1
[ $? = 2 ] || fail "check: a FIFO does not give status 2"
[ -z "$("$tool" check --quiet bad.dat)" ] || fail "check --quiet printed something"
[ -z "$("$tool" check --quiet nothing.dat 2>&1)" ] || fail "check --quiet printed something for a missing file"
"$tool" check --quiet bad.dat
[ $? = 1 ] || fail "check --quiet: not status 1"
"$tool" check --sparkle bad.dat >/dev/null 2>&1
[ $? = 2 ] || fail "check: an unknown option does not give status 2"
# A diagnostic shows its text as the screen would, in code page glyphs: an escape byte of
# the data file never reaches the terminal as one.
printf 'menu m\x1b\nitem "&One" return 1 sp\x1b[2Jark\n' > escape.dat
check_out=$("$tool" check escape.dat)
grep -qx "escape.dat:2: menu m←: error: unknown 'item' word: sp←\\[2Jark" <<<"$check_out" || fail "check: escape bytes: $(od -c <<<"$check_out")"

# scramble and descramble: every line changes, the file reads the same, and comes back.
"$tool" scramble menurun.dat > scrambled.dat
"$tool" descramble scrambled.dat > restored.dat
cmp -s menurun.dat restored.dat || fail "descramble(scramble) differs: $(diff menurun.dat restored.dat)"
paste -d '\n' menurun.dat scrambled.dat | awk 'NR % 2 { plain = $0; next } $0 == plain { bad = 1 } END { exit bad }' ||
  fail "scramble left a line plain"
"$tool" scramble < menurun.dat | cmp -s - scrambled.dat || fail "scramble from standard input differs"
# Lines left plain (one with a NUL, one longer than scramble takes whole) still get a blank
# before a first byte with the high bit set, so that the reader does not restore them.
{ printf '\351a\0b\n'; printf '\351'; head -c 70000 /dev/zero | tr '\0' x; printf '\n'; } > plain.dat
[ "$("$tool" scramble plain.dat | cut -c1 | tr -d '\n')" = "  " ] || fail "a plain line starting with a high byte got no blank"
# A line holding a NUL reads as the text before it, and descramble writes that text as a
# line of its own: the line's newline is kept, a long line read in pieces stays one line,
# and the last line gets no newline that the file does not have. A restored byte that is a
# NUL (a scrambled byte equal to its key) cuts the line the same way.
x=$(head -c 600 /dev/zero | tr '\0' x)
{
  printf 'ab\0cd\nnext\n\0z\r\n\305bc\nafter\n'
  printf '%s\0%s\n' "${x:0:10}" "${x:0:589}"  # the NUL in the first piece
  printf '%s\0y\n' "${x:0:520}"               # the NUL in the last piece
  printf 'tail\0end'
} > nul.dat
{
  printf 'ab\nnext\n\n\nafter\n'
  printf '%s\n' "${x:0:99}" "${x:0:520}"
  printf 'tail'
} > nul-expected.txt
"$tool" descramble nul.dat > nul-restored.txt
cmp -s nul-restored.txt nul-expected.txt || fail "descramble of lines holding a NUL: $(od -c nul-restored.txt | head -5)"
"$tool" descramble < nul.dat | cmp -s - nul-expected.txt || fail "descramble from standard input differs"
# A line left plain that ends in CR CR LF keeps the CR that the reader does not drop.
{ head -c 600 /dev/zero | tr '\0' x; printf '\r\r\n'; } > crcrlf.dat
"$tool" scramble crcrlf.dat | "$tool" descramble | cmp -s - <("$tool" descramble crcrlf.dat) ||
  fail "scramble of a CR CR LF line: $("$tool" scramble crcrlf.dat | od -c | tail -3)"
sim --keys 'Down'
plain_screen=$out
sim --keys 'Down' -- -f scrambled.dat
[ "$out" = "$plain_screen" ] || fail "the scrambled file runs differently"

# The test switches are hidden options, never read from the environment: the help does not
# list them; --test-fail-allocation N fails the N-th allocation and names the count on
# standard error; --test-plain-paths runs with the fast paths off and the same screen.
printf 'menu main\nitem "&One" return 1\nitem "&Run" script count\nscript count\nset n type int 0\n:top\nset n $n + 1\nif not issame $n 50 goto top\n' > switches.dat
"$tool" sim --help | grep -q -- '--test' && fail "sim --help lists a test switch"
sim --keys 'Down Enter Up Enter' -- -f switches.dat
fast_screen=$out
[ "$last" = "status: 1" ] || fail "switches: the fast run ends '$last'"
MENURUN_SIM_FAIL_ALLOCATION=1 MENURUN_SIM_PLAIN_PATHS=1 sim --keys 'Down Enter Up Enter' -- -f switches.dat
[ "$out" = "$fast_screen" ] && ! grep -q '^allocations: ' stderr || fail "switches: the environment still switches the run"
sim --test-fail-allocation 0 --keys 'Down Enter Up Enter' -- -f switches.dat
count=$(sed -n 's/^allocations: //p' stderr)
[ "$last" = "status: 1" ] && [ "${count:-0}" -gt 0 ] || fail "switches: no allocation count ('$count', '$last')"
sim --test-fail-allocation 1 --keys 'Down Enter Up Enter' -- -f switches.dat
[ "$last" != "status: 1" ] || fail "switches: the first allocation did not fail"
sim --test-plain-paths --keys 'Down Enter Up Enter' -- -f switches.dat
[ "$out" = "$fast_screen" ] || fail "switches: the plain paths give another screen"
sim --test-fail-allocation
[ "$rc" = 2 ] || fail "switches: a missing count is no usage error ($rc)"

finish
