#!/usr/bin/env bash
# The guide covers the whole language: every keyword of the code's keyword tables, and every
# word the parsers and commands look for, is named in docs/guide.md (in backquotes); every
# picture it shows exists; README links it.
# Usage: guide_test.sh SOURCE-FOLDER
source=$1
guide=$source/docs/guide.md
. "$(dirname "$0")/script_lib.sh"
[ -f "$guide" ] || { echo "FAIL: no $guide"; exit 1; }

# The keyword tables (const char* const NAME[] = { ... "" }) of the language's folders, the
# keyword lists their headers make tables from (X(NAME, "word", ...)), and the words the
# parsers and commands compare with word_is.
words=$(
  for f in "$source"/{datafile,menu,script,vars}/*.cpp; do
    case $f in *_test.cpp) continue ;; esac
    sed -n '/const char\* const [a-z_]*\[\] = {/,/};/p' "$f" | grep -o '"[^"]*"'
    grep -o 'word_is([^,]*, *"[^"]*")' "$f" | grep -o '"[^"]*"'
  done
  cat "$source"/{datafile,menu,script,vars}/*.h | sed -n 's/^ *X([A-Z_]*, *\("[^"]*"\).*/\1/p'
)
words=$(tr -d "\"" <<<"$words" | grep -v "^$" | grep -v " " | sort -u)
[ "$(wc -l <<<"$words")" -ge 60 ] || fail "the keyword tables were not found: $(wc -l <<<"$words") words"
while read -r word; do
  grep -qF -e "\`$word\`" -e "\`$word " "$guide" || fail "the guide does not name \`$word\`"
done <<<"$words"

# The pictures it shows are there.
grep -o '](pictures/[^)]*)' "$guide" | sed 's/^](//; s/)$//' | sort -u | while read -r picture; do
  [ -f "$source/docs/$picture" ] || echo "FAIL: the guide shows $picture, which is not there"
done | grep . && failures=$((failures + 1))
grep -q '](docs/guide.md)' "$source/README.md" || fail "README does not link the guide"

# The guide shows each of its own examples as the file holds it (picture lines aside).
text=$(cat "$guide")
for example in "$source"/docs/examples/*.dat; do
  body=$(grep -av '^# picture:' "$example")
  [[ $text == *"$body"* ]] || fail "the guide does not show $(basename "$example") as the file holds it"
done

finish
