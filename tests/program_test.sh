#!/usr/bin/env bash
# menurun without a terminal, and installed under the name of a mode word.
# Usage: program_test.sh MENURUN
menurun=$1
source "$(dirname "$0")/script_lib.sh"
cd "$work" || exit 1

# Runs menurun with the given program name (argv[0]); stderr in $err, status in $rc.
run_as() {
  local name=$1
  shift
  err=$( (exec -a "$name" "$menurun" "$@") 2>&1 >/dev/null)
  rc=$?
}

# A program called menu, script or unknown still starts as the program: its data file is
# named after it, and it runs in menu mode.
for name in menu script unknown MENU; do
  run_as "$name"
  [ "$rc" = 3 ] || fail "$name: status $rc"
  grep -q "^$name.dat: error: can not open menu file.$" <<<"$err" || fail "$name: $err"
done

# No terminal: the driver's errors still come first, then "menurun: no terminal" and 255,
# a failed run, never a choice.
printf 'menu main\nitem "&One" return 1\nitem "&Two" return 2\n' > menurun.dat
err=$(TERM=dumb "$menurun" 2>&1 >/dev/null)
rc=$?
[ "$rc" = 255 ] || fail "TERM=dumb: status $rc"
[ "$err" = "menurun: no terminal: TERM is dumb" ] || fail "TERM=dumb: $err"
err=$(env -u TERM "$menurun" 2>&1 >/dev/null)
rc=$?
[ "$rc" = 255 ] || fail "no TERM: status $rc"
[ "$err" = "menurun: no terminal: TERM is not set" ] || fail "no TERM: $err"
if command -v setsid >/dev/null 2>&1; then
  err=$(TERM=xterm setsid -w "$menurun" 2>&1 </dev/null >/dev/null)
  rc=$?
  [ "$rc" = 255 ] || fail "no controlling terminal: status $rc"
  grep -q '^menurun: no terminal: /dev/tty: ' <<<"$err" || fail "no controlling terminal: $err"
fi
err=$(TERM=dumb "$menurun" -x 2>&1 >/dev/null)
[ $? = 2 ] || fail "an unknown option is reported before the terminal is needed"

finish
