#!/usr/bin/env bash
# The bash completion: sourced, it completes menurun's options, the menu sections of the
# data file named by -f (menurun.dat without it, scrambled lines read too), menurun-tool's
# commands and options and sim's key names; its lists are the program's own tables.
# Usage: completion_test.sh MENURUN-TOOL SOURCE-FOLDER
tool=$1
source=$2
. "$(dirname "$0")/script_lib.sh"

mkdir -p "$work/bin"
ln -s "$tool" "$work/bin/menurun-tool"
PATH=$work/bin:$PATH
. "$source/editors/bash/menurun-tool"
complete -p menurun >/dev/null 2>&1 || fail "complete -p menurun is not set"
complete -p menurun-tool >/dev/null 2>&1 || fail "complete -p menurun-tool is not set"

cd "$work" || exit 1
cat > x.dat <<'DAT'
# menu notes: a comment is no section
menu main at 2,2 dims 6,30
item "&One" return 1
script tidy
return 1
  MENU Second at 4,4
item "&Two" return 2
DAT
printf 'menu hidden\nitem "&Three" return 3\n' | "$tool" scramble >> x.dat
printf 'menu here\nitem "&Four" return 4\n' > menurun.dat
printf 'menu elsewhere\n' > other.dat

# Completes the words given (the last one being completed) with the function of the first.
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  case $1 in menurun) _menurun ;; menurun-tool) _menurun_tool ;; esac
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}
check() {
  local want=$1
  shift
  local got
  got=$(complete_words "$@")
  [ "$got" = "$want" ] || fail "completing '$*': '$got', not '$want'"
}
check "Second hidden main" menurun -f x.dat ""
check "Second hidden main" menurun -f x ""
check "main" menurun -d -f x.dat m
check "Second hidden main" menurun -df x.dat ""
check "bin menurun.dat other.dat x.dat" menurun -fd ""
check "Second hidden main" menurun -fx.dat ""
check "here" menurun ""
check "-d -f" menurun -
check "bin menurun.dat other.dat x.dat" menurun -f ""
check "--help --version check descramble scramble sim" menurun-tool ""
check "-- --ansi --help --keys --no-exec --svg --timeout" menurun-tool sim --
check "Second hidden main" menurun-tool sim --keys Enter -- -f x.dat ""
check "End Enter Esc" menurun-tool sim --keys E
check "Down End Down Enter Down Esc" menurun-tool sim --keys "Down E"
check "--help --quiet" menurun-tool check --
check "bin menurun.dat other.dat x.dat" menurun-tool check ""

# The lists are the tool's own tables: its commands and the names of --keys.
table() { table_words "$1" "$2" | tr '\n' ' ' | sed 's/ $//'; }
keys=$(table key_names "$source/tools/key_names.cpp")
[ -n "$keys" ] && [ "$keys" = "$_menurun_key_names" ] || fail "the key names differ from the tool's: '$_menurun_key_names', not '$keys'"
commands=$(table commands "$source/tools/menurun_tool.cpp")
[ "$(tr ' ' '\n' <<<"$commands" | sort | tr '\n' ' ')" = "check descramble scramble sim " ] ||
  fail "menurun-tool's commands are '$commands': update the completion"

finish
