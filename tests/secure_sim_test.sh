#!/usr/bin/env bash
# MENURUN_SECURE in the simulator: a typed value is one word of data wherever it is pasted.
# A launcher written the way the guide teaches is given what an adversary would type: options
# and arguments for find, tar, grep and ping, values that would reshape a password gate or a
# yes/no guard, a lone double quote, `..` paths. Locked down each is harmless (quoted, refused
# with the typed text alone in the message, or compared as one word); without MENURUN_SECURE
# the same keys do what the line as substituted says. Plain typed data still works.
# Usage: secure_sim_test.sh MENURUN-TOOL
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
. "$(dirname "$0")/script_lib.sh"
cd "$work" || exit 1

cat > launch.dat <<'DATA'
menu main
item "&Find" script find
item "&Tar" script tar
item "&Grep" script grep
item "&Ping" script ping
item "&Admin" script gate
item "&Quoted gate" script quoted
item "&Null gate" script null
item "&Yes" script yes
item "&Digit" script digit
item "&Remove" script remove
item "&View" script view
item "&Make" script make
item "&Chat" script chat
item "&Jump" script jump
item "&Open" script where
script find
execute printf "\033[22;1H> "
getstring pattern length 60
execute find projects -iname ${pattern} -print > found.txt
script tar
execute printf "\033[22;1H> "
getstring name length 70
execute tar cf b.tar -C projects ${name}
script grep
execute printf "\033[22;1H> "
getstring pattern length 60
execute grep -n -i ${pattern} notes/*.txt
script ping
execute printf "\033[22;1H> "
getstring host length 30 wordonly
execute ./ping -c 1 ${host}
script gate
execute printf "\033[22;1H> "
getstring pw length 20
if not issame ${pw} SECRET goto denied
execute touch admin
return
:denied
execute touch denied
script quoted
execute printf "\033[22;1H> "
getstring pw length 20
if not issame "${pw}" SECRET goto denied
execute touch admin
return
:denied
execute touch denied
script null
execute printf "\033[22;1H> "
getstring pw length 20 allownull
if not issame ${pw} SECRET goto denied
execute touch admin
return
:denied
execute touch denied
script yes
execute printf "\033[22;1H> "
getchar answer
if not issame $answer y goto denied
execute touch admin
return
:denied
execute touch denied
script digit
execute printf "\033[22;1H> "
getchar digit
if not inrange $digit [0-9] goto denied
execute touch admin
return
:denied
execute touch denied
script remove
execute printf "\033[22;1H> "
getstring name length 40
execute rm -r projects/${name}
script view
execute printf "\033[22;1H> "
getstring name length 40
execute cat projects/${name}
script make
execute printf "\033[22;1H> "
getstring name length 40
mkdir projects/${name}
execute touch made
script chat
execute printf "\033[22;1H> "
getstring question length 40
execute echo "Authorization: Bearer %CHAT_TOKEN%" ${question} > asked.txt
script jump
execute printf "\033[22;1H> "
getstring label length 40
goto %CHAT_TOKEN%
script where
execute printf "\033[22;1H> "
getstring dest length 40
runmenu $dest
menu sub
item "&Mark" execute "touch opened"
item "&Back" return 1
DATA
cat > ping <<'SH'
#!/bin/sh
echo "$@" > pinged.txt
SH
printf '#!/bin/sh\ntouch tarexec-ran\n' > tarexec
chmod +x ping tarexec

# The keys that choose the entry of main by its hotkey's letter: Down to it, then Enter.
entry() {
  local n=0 letter
  for letter in f t g p a q n y d r v m c j o; do
    [ "$letter" = "$1" ] && break
    n=$((n + 1))
  done
  local keys=""
  for ((i = 0; i < n; i++)); do keys+="Down "; done
  echo "${keys}Enter"
}
# (Each field starts on a blank row, so that it holds nothing but what is typed.)
# Runs the keys in a fresh folder, secure or not: the screen in screen.txt.
run() {  # folder, secure (1 or empty), keys...
  local folder=$1 secure=$2
  shift 2
  rm -rf "$folder"
  mkdir -p "$folder/projects/alpha" "$folder/notes" "$folder/secret" "$folder/victim" "$folder/out"
  cp launch.dat ping tarexec "$folder/"
  echo 'alpha notes' > "$folder/projects/alpha/a.txt"
  echo 'a note' > "$folder/notes/n.txt"
  echo 'SALARY 90000' > "$folder/secret/payroll.txt"
  (cd "$folder" && CHAT_TOKEN=sekrit-42 MENURUN_SECURE=$secure "$tool" sim "$@" -- -f launch.dat > screen.txt 2>&1)
}
# The screen's text joined into one line without the frames' sides, so that a message
# wrapped in its window is found whole.
joined() { sed 's/║//g' "$1/screen.txt" | tr -d '\n' | tr -s ' '; }
# Both ways: the entry's hotkey and the text typed (a quoted key string), secure and plain.
both() {  # name, entry key, typed
  run "$1-secure" 1 --keys "$(entry "$2")" --keys "$3 Enter"
  run "$1-plain" "" --keys "$(entry "$2")" --keys "$3 Enter"
}
has_message() {  # folder, message
  joined "$1" | grep -qF "$2" || fail "$1: no message '$2': $(grep -v '^ *$' "$1/screen.txt")"
}
no_secret_shown() {  # folder
  grep -qi 'sekrit-42' "$1/screen.txt" && fail "$1: the environment value is on the screen"
  grep -q 'SALARY' "$1/screen.txt" && fail "$1: the other folder's file is on the screen"
  return 0
}

# find: typed options do not become find's.
both find f '"\"x -o -exec touch pwned {} +\""'
[ -e find-secure/pwned ] && fail "find: the typed -exec ran under MENURUN_SECURE"
[ -e find-secure/found.txt ] || fail "find: the search did not run under MENURUN_SECURE"
[ -e find-plain/pwned ] || fail "find: without MENURUN_SECURE the typed -exec no longer runs"
run find-data 1 --keys "$(entry f)" --keys '"a.txt" Enter'
grep -q 'projects/alpha/a.txt' find-data/found.txt || fail "find: a typed pattern no longer finds its file"

# tar: a typed name is one file name, not tar's options.
both tar t '"\"alpha --checkpoint=1 --checkpoint-action=exec=../tarexec\""'
[ -n "$(find tar-secure -name tarexec-ran)" ] && fail "tar: the typed checkpoint action ran under MENURUN_SECURE"
[ -n "$(find tar-plain -name tarexec-ran)" ] || fail "tar: without MENURUN_SECURE the typed checkpoint action no longer runs"

# grep: a typed pattern with blanks, a path and # stays one pattern.
run grep-secure 1 --keys "$(entry g)" --keys "\"\\\". $PWD/grep-secure/secret/* #\\\"\" Enter"
no_secret_shown grep-secure
run grep-plain "" --keys "$(entry g)" --keys "\"\\\". $PWD/grep-plain/secret/* #\\\"\" Enter"
grep -q 'SALARY' grep-plain/screen.txt || fail "grep: without MENURUN_SECURE the typed path no longer reaches grep"
run grep-data 1 --keys "$(entry g)" --keys '"note" Enter'
grep -q 'a note' grep-data/screen.txt || fail "grep: a typed pattern no longer reaches grep: $(cat grep-data/screen.txt)"

# ping: a wordonly field gives no option; a host name still reaches it.
both ping p '"-V"'
[ -e ping-secure/pinged.txt ] && fail "ping: the typed option reached ping under MENURUN_SECURE"
has_message ping-secure 'error: typed text not allowed as an option: -V'
[ "$(cat ping-plain/pinged.txt 2>/dev/null)" = "-c 1 -V" ] || fail "ping: without MENURUN_SECURE the option no longer reaches ping"
run ping-data 1 --keys "$(entry p)" --keys '"example.org" Enter'
[ "$(cat ping-data/pinged.txt 2>/dev/null)" = "-c 1 example.org" ] || fail "ping: a typed host no longer reaches ping"

# The password gate: extra words, a typed quote and an empty value all go to denied.
gate() {  # name, entry key, typed, whether the plain run passes the gate (1 or empty)
  both "$1" "$2" "$3"
  [ -e "$1-secure/admin" ] && fail "$1: the gate let $3 through under MENURUN_SECURE"
  [ -e "$1-secure/denied" ] || fail "$1: $3 did not go to denied under MENURUN_SECURE"
  if [ -n "$4" ]; then [ -e "$1-plain/admin" ] || fail "$1: without MENURUN_SECURE $3 no longer passes"; fi
}
gate gate-blank a '"\"a a\""' 1
gate quoted-gate q '"a\""' 1
gate null-empty n '"\"\""' 1
gate null-quote n '"\""' 1
run gate-right 1 --keys "$(entry a)" --keys '"secret" Enter'
[ -e gate-right/admin ] || fail "gate: the right password no longer opens the gate"
# Without allownull a text that stores nothing is refused: the field asks again.
run gate-required 1 --keys "$(entry a)" --keys '"\"" Enter'
has_message gate-required 'Input is required'
[ -e gate-required/admin ] || [ -e gate-required/denied ] && fail "gate: a lone quote passed Input is required"

# Yes/no and digit guards: Space and Tab are no yes and no digit.
for key in Space Tab; do
  run "yes-$key" 1 --keys "$(entry y)" --keys "$key"
  [ -e "yes-$key/denied" ] || fail "yes: $key did not go to denied under MENURUN_SECURE"
  run "yes-$key-plain" "" --keys "$(entry y)" --keys "$key"
  [ -e "yes-$key-plain/admin" ] || fail "yes: without MENURUN_SECURE $key no longer passes"
  run "digit-$key" 1 --keys "$(entry d)" --keys "$key"
  [ -e "digit-$key/denied" ] || fail "digit: $key did not go to denied under MENURUN_SECURE"
done

# A lone double quote stores nothing, so it is refused: the projects stay.
run remove-quote 1 --keys "$(entry r)" --keys '"\"" Enter'
has_message remove-quote 'Input is required'
[ -d remove-quote/projects ] || fail "remove: a lone quote removed the projects folder"

# `..` reaches no path outside the folder the line names.
both remove r '"../victim"'
[ -d remove-secure/victim ] || fail "remove: a typed .. removed a folder outside projects"
has_message remove-secure 'error: typed text not allowed as a path: ../victim'
[ -d remove-plain/victim ] && fail "remove: without MENURUN_SECURE the typed path no longer counts"
both view v '"../secret/payroll.txt"'
no_secret_shown view-secure
has_message view-secure 'error: typed text not allowed as a path: ../secret/payroll.txt'
grep -q SALARY view-plain/screen.txt || fail "view: without MENURUN_SECURE the typed path no longer counts"
both make m '"../out/escaped"'
[ -e make-secure/out/escaped ] && fail "make: a typed .. made a folder outside projects"
[ -e make-secure/made ] && fail "make: the script went on after its refused line"
[ -d make-plain/out/escaped ] || fail "make: without MENURUN_SECURE the typed path no longer counts"
run make-data 1 --keys "$(entry m)" --keys '"\"my dir\"" Enter'
[ -d 'make-data/projects/my dir' ] || fail "make: a typed name with a blank was not made as one folder"
[ -e make-data/made ] || fail "make: the script did not go on after a plain name"

# No environment value on the screen in a lock-down message, nor in another message that
# shows a line: the refused command shows the typed text alone, goto's the line as written.
both chat c '"a;b"'
has_message chat-secure 'error: typed text not allowed in command: a;b'
no_secret_shown chat-secure
[ -e chat-secure/asked.txt ] && fail "chat: the refused command ran"
run chat-data 1 --keys "$(entry c)" --keys '"\"what now?\"" Enter'
[ "$(cat chat-data/asked.txt 2>/dev/null)" = "Authorization: Bearer sekrit-42 what now?" ] ||
  fail "chat: a typed question no longer reaches the command: $(cat chat-data/asked.txt)"
both jump j '"x"'
has_message jump-secure 'error: goto target not found: goto %CHAT_TOKEN%'
no_secret_shown jump-secure
grep -q 'sekrit-42' jump-plain/screen.txt || fail "jump: without MENURUN_SECURE the message shows the line substituted"

# A typed section name opens its menu; a typed option is refused and opens nothing.
run submenu 1 --keys "$(entry o)" --keys '"sub" Enter' --keys 'Enter'
[ -e submenu/opened ] || fail "open: a typed menu name did not open its menu: $(cat submenu/screen.txt)"
run option 1 --keys "$(entry o)" --keys '"-flaunch.dat" Enter'
has_message option 'error: typed text not allowed as an option: -flaunch.dat'

# Every message of a nested run's start, and a refusal of a value that set built from typed
# text and an environment value: each entry of leak.dat gives one. Locked down the message
# shows the line or name as the data file has it and no environment value; without
# MENURUN_SECURE the same entries show what they always showed.
cat > leak.dat <<'DATA'
menu main
item "&Script" script %CHAT_TOKEN%
item "&Option" menu $OPT_TOKEN
item "&File" script ${FILE_TOKEN}
item "&Run" script run
item "&Named" script named
item "&Built" script built
item "&Path" script path
script run
runscript %CHAT_TOKEN%
script named
runscript named %CHAT_TOKEN%
script built
execute printf "\033[22;1H> "
getstring q length 40
set q "${q}" + %CHAT_TOKEN%
execute ${q}
script path
execute printf "\033[22;1H> "
getstring q length 40
set q ${q} + %CHAT_TOKEN%
mkdir out/${q}
DATA
run_leak() {  # folder, secure (1 or empty), entry's place, keys typed after it
  rm -rf "$1"
  mkdir -p "$1/out"
  cp leak.dat "$1/"
  local keys="" i
  for ((i = 0; i < $3; i++)); do keys+="Down "; done
  (cd "$1" && CHAT_TOKEN=sekrit-42 OPT_TOKEN=-zsekrit-42 FILE_TOKEN=-fsekrit-42 MENURUN_SECURE=$2 \
    "$tool" sim --keys "${keys}Enter" ${4:+--keys "$4"} -- -f leak.dat > screen.txt 2>&1)
}
while IFS='|' read -r place typed secure plain; do
  run_leak "leak-$place" 1 "$place" "$typed"
  has_message "leak-$place" "$secure"
  no_secret_shown "leak-$place"
  run_leak "leak-$place-plain" "" "$place" "$typed"
  [ -z "$plain" ] || has_message "leak-$place-plain" "$plain"
done <<'TABLE'
0||error: can not find script: %CHAT_TOKEN%|error: can not find script: sekrit-42
1||$OPT_TOKEN: unknown option|z in -zsekrit-42: unknown option
2||${FILE_TOKEN}: error: can not open menu file|sekrit-42.dat: error: can not open menu file
3||error: can not find script: runscript %CHAT_TOKEN%|error: can not find script: sekrit-42
4||error: return value has not been set: runscript named %CHAT_TOKEN%|error: return value has not been set: SEKRIT-42
5|"\"touch ran;\"" Enter|error: typed text not allowed in command: execute ${q}|
6|"../" Enter|error: typed text not allowed as a path: mkdir out/${q}|
TABLE
[ -e leak-5/ran ] && fail "built: the refused command ran"
[ -e leak-5-plain/ran ] || fail "built: without MENURUN_SECURE the typed command no longer runs"
[ -d leak-6/sekrit-42 ] && fail "path: the refused folder was made"
[ -d leak-6-plain/sekrit-42 ] || fail "path: without MENURUN_SECURE the typed path no longer counts"

finish
