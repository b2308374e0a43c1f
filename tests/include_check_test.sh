#!/usr/bin/env bash
# The include check holds the tree to docs/architecture.md, and fails on an include that goes
# up, sideways or into the system layer's backends, planted in a copy of the tree.
set -u
root=$1
check="$root/tests/include_check.py"
. "$(dirname "$0")/script_lib.sh"

out=$(python3 "$check" "$root") || fail "the tree breaks its layers: $out"

# A copy of the sources and the page, each planted include in a fresh one.
planted() {  # file, include, expected words
  local copy="$work/tree"
  rm -rf "$copy"
  mkdir -p "$copy"
  (cd "$root" && find . -path './build*' -prune -o -path './.git' -prune -o \
      \( -name '*.cpp' -o -name '*.h' -o -path ./docs/architecture.md \) -print | tar cf - -T -) |
    (cd "$copy" && tar xf -)
  printf '#include "%s"\n' "$2" >> "$copy/$1"
  local result
  result=$(python3 "$check" "$copy")
  local status=$?
  [ "$status" -eq 1 ] || fail "$1 including $2: status $status, not 1"
  case $result in
    *"$1:"*"$3"*) ;;
    *) fail "$1 including $2: no '$3' in: $result" ;;
  esac
}
planted lex/words.cpp menu/loop.h "upward: lex/ (layer 6) includes menu/ (layer 12)"
planted script/run.cpp menu/loop.h "sideways: script/ and menu/ are both on layer 12"
planted driver/driver.cpp platform/posix/terminal_console.h "a backend of the system layer included from outside it"
planted text/utf8.cpp console/keys.h "upward: text/ (layer 2) includes console/ (layer 3)"
finish
