#!/usr/bin/env bash
# The editors' syntax files know the language's words as the program does: each keyword
# list of the vim syntax and of the TextMate grammar that names a table holds exactly that
# table's words, and the list of the parsers' other words exactly the words they look for
# with word_is. Where vim is installed, it detects a data file and colours its words.
# Usage: editors_test.sh SOURCE-FOLDER
source=$1
. "$(dirname "$0")/script_lib.sh"
vim_syntax=$source/editors/vim/syntax/menurun.vim
grammar=$source/editors/menurun.tmLanguage.json

sorted() { tr ' ' '\n' | grep . | sort -u | tr '\n' ' '; }
# The words of a keyword table of the code: const char* const NAME[] = {...};
code_table() { table_words "$1" "$source"/{datafile,menu,script,vars}/*.cpp | sorted; }
# The words the parsers compare with word_is, operators aside.
parser_words() {
  for f in "$source"/{datafile,menu,script,vars}/*.cpp; do
    case $f in *_test.cpp) continue ;; esac
    grep -o 'word_is([^,]*, *"[^"]*")' "$f" | grep -o '"[^"]*"' | tr -d '"'
  done | grep -v '^[+-]$' | sorted
}
# The keyword line after the comment that names the list in the vim syntax.
vim_list() {
  awk -v want="$1" '$0 ~ "^\" " want {found = 1; next} found && /^syntax keyword/ {$1 = $2 = $3 = ""; print; exit}' "$vim_syntax" | sorted
}
# The alternation of the grammar's repository entry of that name.
grammar_list() {
  grep -A3 "^    \"$1\": {" "$grammar" | grep '"match"' | grep -o '([a-z0-9|]*)(?!' | tr -d '()?!' | tr '|' ' ' | sorted
}

tables=$(grep -o '^" table: [a-z_]*' "$vim_syntax" | cut -d' ' -f3)
[ "$(wc -w <<<"$tables")" -ge 8 ] || fail "the vim syntax names only these tables: $tables"
for table in $tables; do
  want=$(code_table "$table")
  [ -n "$want" ] || { fail "no table $table in the code"; continue; }
  [ "$(vim_list "table: $table")" = "$want" ] || fail "vim's $table: '$(vim_list "table: $table")', the code's: '$want'"
  [ "$(grammar_list "$table")" = "$want" ] || fail "the grammar's $table: '$(grammar_list "$table")', the code's: '$want'"
done
want=$(parser_words)
[ "$(vim_list "words:")" = "$want" ] || fail "vim's parser words: '$(vim_list "words:")', the code's: '$want'"
[ "$(grammar_list parser_words)" = "$want" ] || fail "the grammar's parser words: '$(grammar_list parser_words)', the code's: '$want'"
# Every table of the language's code is in the syntax.
for table in $(cat "$source"/{datafile,menu,script,vars}/*.cpp | grep -o 'const char\* const [a-z_]*\[\] = {' | cut -d' ' -f4 | tr -d '[]'); do
  grep -qx "$table" <<<"$tables" || fail "the syntax lacks the table $table"
done
if command -v python3 >/dev/null; then
  python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$grammar" || fail "the grammar is no JSON"
fi

if command -v vim >/dev/null; then
  cat > "$work/ops.dat" <<'DAT'
# a comment
menu ops at 2,2 dims 6,30
item "&Backup $HOME" execute tar cf ${dir}/b.tar . return 1
DAT
  (cd "$work" && HOME=$work vim -u NONE -N -es -c "set rtp^=$source/editors/vim" -c 'filetype on' -c 'syntax on' \
    -c 'e ops.dat' -c 'redir! > out' -c 'echo &filetype' \
    -c 'for [l, c] in [[1, 3], [2, 1], [2, 6], [2, 10], [3, 1], [3, 6], [3, 7], [3, 16], [3, 23], [3, 37], [3, 52]] | echo synIDattr(synID(l, c, 1), "name") | endfor' \
    -c 'redir END' -c 'qa!' </dev/null >/dev/null 2>&1)
  got=$(grep . "$work/out" | tr '\n' ' ')
  want="menurun menurunComment menurunSection menurunSectionName menurunOption menurunEntry menurunString menurunHotkeyMark menurunReference menurunCommand menurunReference menurunCommand "
  [ "$got" = "$want" ] || fail "vim colours ops.dat as '$got', not '$want'"
fi

finish
