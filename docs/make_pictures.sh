#!/usr/bin/env bash
# Makes the pictures of the guide, each from its example's own data file, so that a picture
# never drifts from what menurun draws. A data file names its pictures in lines before its
# first section:
#   # picture: NAME | KEYS | MENURUN-ARGUMENTS [| run]
# and each becomes NAME.svg: the screen after KEYS, as menurun-tool sim --svg draws it, in a
# fixed environment (USER=author, HOME=/home/author, a UTF-8 locale), with nothing run (--no-exec) unless the
# line ends in "run" (for the commands that only place a script's output). Words NAME=VALUE
# before the arguments are set in that environment (MENURUN_CODEPAGE=866 for an old file).
# Usage: make_pictures.sh MENURUN-TOOL [OUTPUT-FOLDER]   (docs/pictures without it)
set -u
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
out=${2:-$root/docs/pictures}
mkdir -p "$out"
out=$(cd "$out" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/menurun-pictures.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trim() { sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' <<<"$1"; }
status=0
for file in "$root"/examples/*.dat "$root"/docs/examples/*.dat; do
  [ -f "$file" ] || continue
  while IFS='|' read -r name keys arguments mode; do
    name=$(trim "${name#*picture:}")
    keys=$(trim "$keys")
    read -r -a args <<<"$(trim "$arguments")"
    settings=()
    while [ ${#args[@]} -gt 0 ] && [[ ${args[0]} =~ ^[A-Z_][A-Z0-9_]*= ]]; do
      settings+=("${args[0]}")
      args=("${args[@]:1}")
    done
    no_exec=--no-exec
    [ "$(trim "$mode")" = run ] && no_exec=
    (cd "$scratch" && env -i PATH="$PATH" LC_ALL=C.UTF-8 USER=author HOME=/home/author TERM=xterm \
      "${settings[@]}" "$tool" sim $no_exec --keys "$keys" --svg "$out/$name.svg" -- -f "$file" "${args[@]}" >/dev/null)
    case $? in
      0 | 1) ;;
      *) echo "make_pictures: $name from $file did not run to a screen" >&2; status=1 ;;
    esac
  done < <(grep -a '^# picture:' "$file")
done
exit $status
