#!/usr/bin/env bash
# The data file as hostile input meets it: a directory, a FIFO or a device refused by the
# tool as by a run, nested runs after a command moved the current directory.
# Usage: data_file_test.sh MENURUN-TOOL
tool=$1
source "$(dirname "$0")/script_lib.sh"
cd "$work" || exit 1

# check and descramble refuse what a run refuses: status 2 at once, nothing read.
mkdir dir.dat
mkfifo fifo.dat
ln -s /dev/zero zero.dat
for name in dir.dat fifo.dat zero.dat; do
  for command in check descramble; do
    timeout 10 "$tool" "$command" "$name" >/dev/null 2>&1
    rc=$?
    [ "$rc" = 2 ] || fail "$command $name: status $rc"
  done
done

# A script's "execute cd /" moves the run, yet the data file is found again: by the
# script's runmenu, and afterwards by the top menu's own menu entry.
mkdir nested
cat > nested/ops.dat <<'DATA'
menu main at 2,2
item "&Script" script go
item "&Two" menu two
script go
execute cd /
runmenu two
menu two at 10,40
item Inner return 5
item Other return 6
DATA
out=$(cd nested && "$tool" sim --keys 'Enter' -- -f ops.dat 2>&1)
grep -q '║ Inner ║' <<<"$out" || fail "runmenu after cd: $out"
out=$(cd nested && "$tool" sim --keys 'Enter Enter Down Enter' -- -f ops.dat 2>&1)
grep -q 'can not open' <<<"$out" && fail "menu entry after cd: $out"
grep -q '║ Inner ║' <<<"$out" || fail "menu entry after cd: $out"
[ "$(tail -n 1 <<<"$out")" = "status: waiting" ] || fail "menu entry after cd: $out"

finish
