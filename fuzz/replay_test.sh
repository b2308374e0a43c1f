#!/usr/bin/env bash
# Runs one fuzz target's replay program (or its libFuzzer program, given the options that
# make it run its inputs once) over its seeds and its saved inputs.
# Usage: replay_test.sh PROGRAM TARGET [OPTION...]
set -euo pipefail
program=$1 target=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/menurun-replay.XXXXXX")
trap 'rm -rf "$work"' EXIT
bash "$here/seed.sh" "$work"
folders=("$work/$target")
[ -d "$here/regressions/$target" ] && folders+=("$here/regressions/$target")
cd "$work"
"$program" "$@" "${folders[@]}"
