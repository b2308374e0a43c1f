#!/usr/bin/env bash
# Writes the seed inputs of every fuzz target into OUT/TARGET/: the examples' data files and
# the tests' data, each in the form its target reads, then the seeds kept in fuzz/corpus/.
# Usage: seed.sh OUT
set -euo pipefail
out=$1
root=$(cd "$(dirname "$0")/.." && pwd)
# Every target of fuzz/CMakeLists.txt.
for target in $(sed -n 's/^set(MENURUN_FUZZ_TARGETS \(.*\))$/\1/p' "$root/fuzz/CMakeLists.txt"); do
  mkdir -p "$out/$target"
  if [ -d "$root/fuzz/corpus/$target" ]; then
    cp "$root/fuzz/corpus/$target"/* "$out/$target/" 2>/dev/null || true
  fi
done

n=0
for file in "$root"/examples/*.dat "$root"/tests/data/*.dat; do
  [ -f "$file" ] || continue
  n=$((n + 1))
  # sections: no allocation failure, first the first sections, then each section by name.
  { printf '\0\0\0'; cat "$file"; } > "$out/sections/file$n"
  k=0
  awk 'tolower($1) == "menu" || tolower($1) == "script" { print $2 }' "$file" | sort -u | while read -r name; do
    k=$((k + 1))
    { printf '\0\0%s\0' "$name"; cat "$file"; } > "$out/sections/file$n-name$k"
    { printf '\0%s\0' "$name"; cat "$file"; printf '\0\001\025\025\030\025'; } > "$out/whole_run/file$n-name$k"
  done
  # whole_run: the first menu with a few key sequences (Down, Enter, Esc ...).
  i=0
  for keys in '' '\025' '\001\025\025' '\001\001\025ab\025\030' '\030\030\030'; do
    i=$((i + 1))
    { printf '\0\0'; cat "$file"; printf '\0'; printf "$keys"; } > "$out/whole_run/file$n-keys$i"
  done
  # expand, format_check, scramble: the file's lines.
  j=0
  while IFS= read -r line || [ -n "$line" ]; do
    j=$((j + 1))
    printf '%s\n' "$line" > "$out/scramble/file$n-line$j"
    case $line in
      *'$'* | *%*) { printf '\0\0'; printf '%s' "$line"; } > "$out/expand/file$n-line$j" ;;
    esac
  done < "$file"
  grep -o 'using "[^"]*"' "$file" | sed 's/^using "//; s/"$//' | while IFS= read -r format; do
    j=$((j + 1))
    { printf '\001'; printf '%s' "$format"; } > "$out/format_check/file$n-int$j"
    { printf '\0'; printf '%s' "$format"; } > "$out/format_check/file$n-str$j"
  done || true
done
