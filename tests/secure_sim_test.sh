#!/usr/bin/env bash
# MENURUN_SECURE in the simulator: typed text is data, never language. A launcher's fields
# given text that holds a command keyword or an option do not run it (the message instead),
# and plain typed text still works; without MENURUN_SECURE the same keys run what was typed.
# Usage: secure_sim_test.sh MENURUN-TOOL
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
. "$(dirname "$0")/script_lib.sh"
cd "$work" || exit 1

cat > launch.dat <<'DATA'
menu main
item "&Folder" script mk
item "&Is dir" script isd
item "&Same" script same
item "&Where" script where
item "&Open" menu $dest
script mk
execute printf "\033[20;1H Folder: "
getstring folder length 40
mkdir $folder
script isd
execute printf "\033[20;1H Path: "
getstring folder length 40
if isdir $folder goto there
execute echo not a directory
:there
script same
execute printf "\033[20;1H Sure? "
getstring answer length 40
if issame $answer yes goto ok
return
:ok
execute printf "\033[21;1H confirmed"
script where
execute printf "\033[20;1H Menu: "
getstring dest length 40
menu sub
item "&Mark" execute "touch opened"
item "&Back" return 1
DATA
mkdir elsewhere
printf 'menu main\nitem "&Shell" execute "touch pwned"\n' > elsewhere/evil.dat

# Runs the keys in a fresh folder, secure or not: the screen in screen.txt.
run() {  # folder, secure (1 or empty), keys...
  local folder=$1 secure=$2
  shift 2
  mkdir -p "$folder"
  cp launch.dat "$folder/"
  mkdir -p "$folder/elsewhere" && cp elsewhere/evil.dat "$folder/elsewhere/"
  (cd "$folder" && MENURUN_SECURE=$secure "$tool" sim "$@" -- -f launch.dat > screen.txt 2>&1)
}
# The screen's text joined into one line without the frames' sides, so that a message
# wrapped in its window is found whole.
joined() { sed 's/║//g' "$1/screen.txt" | tr -d '\n' | tr -s ' '; }

as_command='typed text not allowed as a command:'
check_keyword() {  # name, keys choosing the entry, the text typed
  run "$1-secure" 1 --keys "$2" --keys "$3 Enter"
  [ -e "$1-secure/pwned" ] && fail "$1: the typed command ran under MENURUN_SECURE"
  joined "$1-secure" | grep -qF "$as_command" || fail "$1: no message: $(cat "$1-secure/screen.txt")"
  run "$1-plain" "" --keys "$2" --keys "$3 Enter"
  [ -e "$1-plain/pwned" ] || fail "$1: without MENURUN_SECURE the line no longer runs on"
}
check_keyword mkdir 'Enter' '"\"d execute touch pwned #\""'
[ -d 'mkdir-secure/d execute touch pwned #' ] || fail "mkdir: the directory was not made as typed"
check_keyword isdir 'Down Enter' '"\"/ execute touch pwned #\""'
check_keyword issame 'Down Down Enter' '"\"yes yes execute touch pwned #\""'

# Plain typed data still works under MENURUN_SECURE: a name with blanks, a confirmation.
run name 1 --keys 'Enter' --keys '"\"my dir\"" Enter'
[ -d 'name/my dir' ] || fail "secure: a typed name with a blank was not made"
grep -q 'not allowed' name/screen.txt && fail "secure: a typed name was refused"
run confirm 1 --keys 'Down Down Enter' --keys '"yes" Enter'
grep -q 'confirmed' confirm/screen.txt || fail "secure: a typed yes did not confirm: $(cat confirm/screen.txt)"

# A typed menu name that is an option: the nested run is refused, the other data file (whose
# only entry runs at once) is never opened; a typed menu name opens that menu.
run option-secure 1 --keys 'Down Down Down Enter' --keys '"-felsewhere/evil.dat" Enter' --keys 'Down Enter'
[ -e option-secure/pwned ] && fail "option: the other data file's entry ran under MENURUN_SECURE"
joined option-secure | grep -qF 'typed text not allowed as an option: -felsewhere/evil.dat' ||
  fail "option: no message: $(cat option-secure/screen.txt)"
run option-plain "" --keys 'Down Down Down Enter' --keys '"-felsewhere/evil.dat" Enter' --keys 'Down Enter'
[ -e option-plain/pwned ] || fail "option: without MENURUN_SECURE the typed option no longer counts"
run submenu 1 --keys 'Down Down Down Enter' --keys '"sub" Enter' --keys 'Down Enter' --keys 'Enter'
[ -e submenu/opened ] || fail "secure: a typed menu name did not open its menu: $(cat submenu/screen.txt)"

finish
