" Vim syntax for menurun data files: section headers and their words, entry keywords,
" script commands and conditions, colours, strings, substitution forms, labels, comments.
" Each keyword list is one of the program's tables, named in the comment above it, or the
" words its parsers look for; a test compares them with the code.
if exists('b:current_syntax')
  finish
endif

" The data language's words are matched in any letter case.
syntax case ignore

" Lines whose first word is no keyword are passed over; '#' lines are the custom.
syntax match menurunComment "^\s*#.*$" contains=@Spell

" words: the words that the parsers and commands look for beside their tables (first, so
" that a word of a table below takes that table's colour)
syntax keyword menurunOption allownull at background dims hotkey int length lowercase name not onkey return str textcolor type uppercase using wordonly
" table: item_actions
syntax keyword menurunAction execute menu script
" table: section_words
syntax keyword menurunSection unknown menu script
" table: entry_words
syntax keyword menurunEntry hotkey border background textcolor set input box text display item separator
" table: border_words
syntax keyword menurunBorder none type1 type2
" table: color_words
syntax keyword menurunColour black blue green cyan red magenta brown white gray ltblue ltgreen ltcyan ltred ltmagenta yellow btwhite
" table: script_commands
syntax keyword menurunCommand getchar getstring if return goto runmenu runscript set mkdir execute
" table: if_conditions
syntax keyword menurunCondition inrange isdir isfile isdev issame
" table: getchar_words
syntax keyword menurunOption letter lowercase uppercase number

" A section header: the section word first on its line, then the section's name.
syntax match menurunSectionName "\%(^\s*\%(menu\|script\)\s\+\)\@<=\S\+"
syntax match menurunNumber "\<-\?\d\+\%(,-\?\d\+\)\?\>"
syntax match menurunOperator "\s\@<=[+-]\s\@="
" A label line in a script, and the label after goto.
syntax match menurunLabel "^\s*:\s*\S\+"
syntax match menurunLabel "\%(\<goto\s\+\)\@<=\S\+"

" Substitution: $name, ${name}, %name%, $$, {$}, %%, {%}, the kept {$name} and {%name%},
" and 'text', which is kept as written and loses its quotes.
syntax match menurunKept "{[$%][^}]*}"
syntax match menurunReference "\$\$\|%%"
syntax match menurunReference "\${[^}]*}"
syntax match menurunReference "\$[^$[:space:]]\S*"
syntax match menurunReference "%[^%[:space:]]\+%"
syntax match menurunQuoted "'[^']*'"
" A quoted text has no escape and runs to the end of the line when never closed.
syntax region menurunString start=+"+ end=+"\|$+ oneline keepend contains=menurunReference,menurunKept,menurunQuoted,menurunHotkeyMark
" The character after & in a label is emphasised.
syntax match menurunHotkeyMark "&." contained

highlight default link menurunComment Comment
highlight default link menurunSection Structure
highlight default link menurunSectionName Function
highlight default link menurunEntry Statement
highlight default link menurunAction Keyword
highlight default link menurunOption Type
highlight default link menurunBorder Constant
highlight default link menurunColour Constant
highlight default link menurunCommand Statement
highlight default link menurunCondition Conditional
highlight default link menurunNumber Number
highlight default link menurunOperator Operator
highlight default link menurunLabel Label
highlight default link menurunReference Identifier
highlight default link menurunKept Special
highlight default link menurunQuoted String
highlight default link menurunString String
highlight default link menurunHotkeyMark Underlined

let b:current_syntax = 'menurun'
