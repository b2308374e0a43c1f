#!/usr/bin/env bash
# The data file's encoding on a real terminal: an old code page 866 file whose short words
# happen to be valid UTF-8 shows them as Cyrillic with MENURUN_CODEPAGE=866, and a UTF-16
# file with its mark draws as its UTF-8 twin.
# Usage: terminal_encoding_test.sh MENURUN
menurun=$1
source "$(dirname "$0")/tmux_lib.sh"

# " Главное " as the title, then том, сон and "сам там так", all in code page 866 bytes.
printf 'menu main name " \x83\xab\xa0\xa2\xad\xae\xa5 "\nitem "\xe2\xae\xac" return 1\nitem "\xe1\xae\xad" return 2\nitem "\xe1\xa0\xac \xe2\xa0\xac \xe2\xa0\xaa" return 3\n' > "$work/words.dat"
printf 'menu main name "Меню"\nitem "Čaj и ж" return 1\nitem "Ende" return 2\n' > "$work/plain.dat"
{ printf '\xFF\xFE'; iconv -f UTF-8 -t UTF-16LE "$work/plain.dat"; } > "$work/le.dat"

start_shell
type_line "clear; MENURUN_CODEPAGE=866 $menurun -f words.dat; echo status \$?"
wait_for '╔══ Главное ══╗' || fail "cp866 words: the title: $(screen | grep -v '^ *$')"
for want in '║ том         ║' '║ сон         ║' '║ сам там так ║'; do
  shows "$want" || fail "cp866 words: no $want: $(screen | grep -v '^ *$')"
done
t send-keys -t test Down Down Enter
wait_for '^status 3$' || fail "cp866 words: the third entry: $(screen | grep -v '^ *$')"

type_line "clear; $menurun -f plain.dat; echo status \$?"
wait_for '║ Čaj и ж ║' || fail "UTF-8: $(screen | grep -v '^ *$')"
twin=$(screen)
t send-keys -t test Escape
wait_for '^status 0$' || fail "UTF-8: Esc"
type_line "clear; $menurun -f le.dat; echo status \$?"
wait_for '║ Čaj и ж ║' || fail "UTF-16: $(screen | grep -v '^ *$')"
[ "$(screen | sed 's/le\.dat/plain.dat/')" = "$twin" ] || fail "UTF-16 draws otherwise: $(screen | grep -v '^ *$')"
t send-keys -t test Down Enter
wait_for '^status 2$' || fail "UTF-16: the second entry: $(screen | grep -v '^ *$')"

[ "$failures" = 0 ] || exit 1
echo "all passed"
