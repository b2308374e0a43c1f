#!/usr/bin/env bash
# The data file as hostile input meets it: a directory, a FIFO or a device refused by the
# tool as by a run, nested runs after a command moved the current directory, a menu of more
# entries than it holds.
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

# 40000 entries: the menu keeps 32767 of them, says so at the first one left out, and works:
# Enter chooses the first, Up from the first goes round to the last one kept (e32767).
{
  echo "menu many"
  for i in $(seq 1 40000); do echo "item e$i return $((i % 200))"; done
} > many.dat
out=$(timeout 10 "$tool" sim --keys '' -- -f many.dat 2>&1)
grep -q '║warning: a menu holds 32767 entries: the entries from this *║' <<<"$out" || fail "40000 entries: $out"
out=$(timeout 10 "$tool" sim --keys 'Enter Enter Enter' -- -f many.dat 2>&1)
[ "$(tail -n 1 <<<"$out")" = "status: 1" ] || fail "40000 entries: the first: $(tail -n 1 <<<"$out")"
out=$(timeout 10 "$tool" sim --keys 'Enter Enter Up Enter' -- -f many.dat 2>&1)
[ "$(tail -n 1 <<<"$out")" = "status: 167" ] || fail "40000 entries: the last kept: $(tail -n 1 <<<"$out")"
out=$("$tool" check many.dat)
grep -qxF "many.dat:32769: menu many: warning: a menu holds 32767 entries: the entries from this line on are left out" \
  <<<"$out" || fail "40000 entries: check: $out"

finish
