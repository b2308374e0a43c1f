# The text of the message window on a screen read from standard input: the rows between its
# sides, which stand at column 11, without their trailing blanks, joined by blanks as the
# window folded them. Sourced by the tests that read messages off a screen.
message_text() { sed -n 's/^ \{10\}║\(.*\)║.*$/\1/p' | sed 's/ *$//' | paste -sd' '; }
