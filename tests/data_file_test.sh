#!/usr/bin/env bash
# The data file as hostile input meets it: a directory, a FIFO or a device refused by the
# tool as by a run, nested runs after a command moved the current directory, a menu whose
# size is far beyond the screen's, a menu of more entries than it holds, the file's encoding.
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

# The same menu saved as UTF-8, as UTF-8 with a byte order mark and as UTF-16 either way
# (each with its mark) draws the same screen and runs the same; check says how it read each.
printf 'menu main name "Меню"\nitem "Čaj и ж" return 1\nitem "Ende" return 2\n' > plain.dat
{ printf '\xEF\xBB\xBF'; cat plain.dat; } > mark.dat
{ printf '\xFF\xFE'; iconv -f UTF-8 -t UTF-16LE plain.dat; } > le.dat
{ printf '\xFE\xFF'; iconv -f UTF-8 -t UTF-16BE plain.dat; } > be.dat
twin=$("$tool" sim --keys 'Down' -- -f plain.dat 2>&1)
grep -q '║ Čaj и ж ║' <<<"$twin" || fail "UTF-8: $twin"
for name in mark le be; do
  out=$("$tool" sim --keys 'Down' -- -f $name.dat 2>&1)
  [ "$out" = "$twin" ] || fail "$name.dat draws otherwise than its UTF-8 twin: $out"
  out=$("$tool" sim --keys 'Down Enter' -- -f $name.dat 2>&1)
  [ "$(tail -n 1 <<<"$out")" = "status: 2" ] || fail "$name.dat: $(tail -n 1 <<<"$out")"
done
[ -z "$("$tool" check plain.dat)" ] || fail "plain.dat: check: $("$tool" check plain.dat)"
[ "$("$tool" check mark.dat)" = "mark.dat:1: note: read as UTF-8 with a byte order mark" ] ||
  fail "mark.dat: check: $("$tool" check mark.dat)"
[ "$("$tool" check le.dat)" = "le.dat:1: note: read as UTF-16 (little-endian, with its byte order mark)" ] ||
  fail "le.dat: check: $("$tool" check le.dat)"
[ "$("$tool" check be.dat)" = "be.dat:1: note: read as UTF-16 (big-endian, with its byte order mark)" ] ||
  fail "be.dat: check: $("$tool" check be.dat)"

# An old code page 866 file is read as one: its short words that happen to be valid UTF-8
# (том, сон, сам там так) show as Cyrillic too, and check says how it read the file.
printf 'menu main name " \x83\xab\xa0\xa2\xad\xae\xa5 "\nitem "\xe2\xae\xac" return 1\nitem "\xe1\xae\xad" return 2\nitem "\xe1\xa0\xac \xe2\xa0\xac \xe2\xa0\xaa" return 3\n' > words.dat
out=$(MENURUN_CODEPAGE=866 "$tool" sim --keys '' -- -f words.dat 2>&1)
for want in '╔══ Главное ══╗' '║ том         ║' '║ сон         ║' '║ сам там так ║'; do
  grep -qF "$want" <<<"$out" || fail "cp866 words: no $want in: $out"
done
out=$(MENURUN_CODEPAGE=866 "$tool" check words.dat)
[ "$out" = "words.dat:1: note: read as an old file of code page 866, since line 1 is not UTF-8" ] ||
  fail "cp866 words: check: $out"

finish
