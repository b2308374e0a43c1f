#!/usr/bin/env bash
# Text at the edges, through menurun-tool sim: a UTF-8 data file draws as its code page 437
# twin does, commands and directories get UTF-8 (a UTF-8 line its own bytes), and outside a
# UTF-8 locale every byte passes as it is. Then MENURUN_SECURE on the demo and
# on typed text pasted into commands.
# Usage: text_edge_test.sh MENURUN-TOOL DEMO-DATA-FILE
tool=$1
demo=$2
source "$(dirname "$0")/script_lib.sh"
source "$(dirname "$0")/message_lib.sh"
cd "$work" || exit 1
utf8() { LC_ALL=C.UTF-8 "$tool" sim "$@" 2>&1; }
bytes() { od -An -tx1 "$1" | tr -d ' \n'; }

# The same menu three times: written in UTF-8, in code page 437, and in ASCII. The title,
# a text, a value from the environment and the labels draw alike, the frame as wide as the
# characters.
cat > utf8.dat <<'DATA'
menu main name " Menü → ─ "
text "Café crème ─── →"
display GREETING
item "&Café crème" return 1
item "&Menü → ─" return 2
DATA
printf 'menu main name " Men\x81 \x1a \xc4 "\ntext "Caf\x82 cr\x8ame \xc4\xc4\xc4 \x1a"\ndisplay GREETING\n' > cp437.dat
printf 'item "&Caf\x82 cr\x8ame" return 1\nitem "&Men\x81 \x1a \xc4" return 2\n' >> cp437.dat
to_ascii() { sed 's/ü/u/g; s/ß/s/g; s/é/e/g; s/è/e/g; s/─/-/g; s/→/>/g' "$@"; }
to_ascii utf8.dat > ascii.dat
export GREETING='Grüße →'
utf8 -- -f utf8.dat > utf8.txt
utf8 -- -f cp437.dat > cp437.txt
GREETING=$(to_ascii <<<"$GREETING") utf8 -- -f ascii.dat > ascii.txt
grep -qx '╔════ Menü → ─ ════╗' utf8.txt || fail "UTF-8 title: $(head -n 3 utf8.txt)"
grep -qx '║ Grüße →          ║' utf8.txt || fail "UTF-8 environment value"
cmp -s utf8.txt cp437.txt || fail "UTF-8 and code page 437 screens differ: $(diff utf8.txt cp437.txt)"
to_ascii utf8.txt | cmp -s - ascii.txt || fail "UTF-8 and ASCII screens differ: $(diff <(to_ascii utf8.txt) ascii.txt)"
# In the C locale nothing is converted: every byte is a cell, and the frame grows.
LC_ALL=C "$tool" sim -- -f utf8.dat > c-locale.txt 2>&1
grep -q '║ Caf├⌐ cr├¿me ΓöÇΓöÇΓöÇ ΓåÆ ║' c-locale.txt || fail "C locale: the bytes are not cells: $(grep Caf c-locale.txt)"

# Commands and paths go out as UTF-8: an é written in the file, an é typed into a field
# (mkdir, a file test and a command); a line holding € keeps its exact bytes.
cat > commands.dat <<'DATA'
menu main
item "&Accent" execute "printf %%s é > accent.txt"
item "&Euro €" execute "printf %%s €é > euro.txt"
item "&Field" script field
script field
getstring dir length 1
mkdir $dir
if isdir $dir execute printf %%s $dir > field.txt
DATA
run_commands() {  # locale, then the directory to run in
  mkdir -p "$2"
  (cd "$2" && LC_ALL=$1 "$tool" sim --keys 'Enter Down Enter Down Enter "é" Enter' -- -f ../commands.dat >/dev/null 2>&1)
}
run_commands C.UTF-8 in-utf8
[ "$(bytes in-utf8/accent.txt)" = c3a9 ] || fail "UTF-8: é from the file reached the command as $(bytes in-utf8/accent.txt)"
[ "$(bytes in-utf8/euro.txt)" = e282acc3a9 ] || fail "UTF-8: the € line's bytes changed: $(bytes in-utf8/euro.txt)"
[ -d in-utf8/$'\xc3\xa9' ] || fail "UTF-8: mkdir did not make é in UTF-8: $(ls in-utf8 | od -c)"
[ "$(bytes in-utf8/field.txt)" = c3a9 ] || fail "UTF-8: the typed é reached the command as $(bytes in-utf8/field.txt)"
run_commands C in-c
[ "$(bytes in-c/accent.txt)" = c3a9 ] || fail "C locale: the file's bytes changed: $(bytes in-c/accent.txt)"
[ "$(bytes in-c/euro.txt)" = e282acc3a9 ] || fail "C locale: the € line's bytes changed: $(bytes in-c/euro.txt)"
[ -d in-c/$'\x82' ] || fail "C locale: the typed byte was not the directory's name: $(ls in-c | od -c)"
[ "$(bytes in-c/field.txt)" = 82 ] || fail "C locale: the typed byte changed: $(bytes in-c/field.txt)"

# MENURUN_SECURE: the demo's directory field given a command separator creates no file and
# shows the message, and the directory made is the text as typed; unset, the text runs.
cp "$demo" demo.dat
install_keys='Down Down Down Enter Enter'
mkdir secure plain
(cd secure && MENURUN_SECURE=1 LC_ALL=C.UTF-8 "$tool" sim --keys "$install_keys" --keys '"x;touch${IFS}pwned" Enter' -- -f ../demo.dat > screen.txt 2>&1)
[ -e secure/pwned ] && fail "secure: the typed command ran"
grep -qF 'error: typed text not allowed in command: x;touch${IFS}pwned' secure/screen.txt || fail "secure: no message: $(cat secure/screen.txt)"
(cd plain && LC_ALL=C.UTF-8 "$tool" sim --keys "$install_keys" --keys '"x;touch${IFS}pwned" Enter' -- -f ../demo.dat >/dev/null 2>&1)
[ -e plain/pwned ] || fail "without MENURUN_SECURE the demo no longer runs what was typed"

# Typed text through set and inside an author's double quotes is refused; plain typed text
# (blanks, an é) still runs.
cat > typed.dat <<'DATA'
menu main
item "&Set" script viaset
item "&Quoted" script quoted
script viaset
getstring dir length 30
set copy "${dir}"
execute echo ${copy} > viaset.txt
script quoted
getstring dir length 30
execute printf %%s "${dir}" > quoted.txt
DATA
typed() {  # directory, keys choosing the entry, the text typed (over the label: the rest is deleted)
  mkdir -p "$1"
  (cd "$1" && MENURUN_SECURE=1 LC_ALL=C.UTF-8 "$tool" sim --keys "$2" --keys "$3" --keys "Del Del Del Del Del Del Enter" -- -f ../typed.dat > screen.txt 2>&1)
}
typed set-refused 'Enter' '"a;touch${IFS}pwned"'
[ -e set-refused/pwned ] && fail "secure: a value through set ran its command"
[ -e set-refused/viaset.txt ] && fail "secure: the command with a value through set ran"
message_text <set-refused/screen.txt | grep -qF 'error: typed text not allowed in command: a;touch${IFS}pwned' || fail "secure: set: no message"
typed quoted-refused 'Down Enter' '"\"$(touch pwned)\""'
[ -e quoted-refused/pwned ] && fail "secure: a command substitution in double quotes ran"
message_text <quoted-refused/screen.txt | grep -qF 'error: typed text not allowed in command: $(touch pwned)' ||
  fail "secure: quoted: no message: $(grep -v '^ *$' quoted-refused/screen.txt)"
typed quoted-plain 'Down Enter' '"\"my dir\""'
[ "$(cat quoted-plain/quoted.txt 2>/dev/null)" = "my dir" ] || fail "secure: plain typed text did not run"
typed set-plain 'Enter' '"é"'
[ "$(bytes set-plain/viaset.txt 2>/dev/null)" = c3a90a ] || fail "secure: a typed é did not run"

finish
