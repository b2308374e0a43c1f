// menurun-tool check's printer: the run's messages gathered, and the diagnostics of a section
// written in line order as "FILE:LINE: KIND NAME: message".
#pragma once
#include <cstddef>
#include <cstdio>

namespace checking {

// A message of a reader or a command, shown as the run would show it: the message window's
// line without the blanks that stand for its newline.
void collect_message(const char* text);

// Writes the text in UTF-8 with its control characters as the screen shows them (the PC's
// glyphs below 32, U+FFFD from U+0080 to U+009F), so that control bytes of the data file
// never reach the terminal as controls.
void print_glyphs(FILE* out, const char* text, std::size_t n);

// Prints the diagnostics gathered for one section (or for the lines before the first one)
// in line order, and forgets them.
void flush_found(const char* kind, const char* name);

// Prints a note on the file (how it was read) at its line: not counted as a diagnostic.
void print_note(long line, const char* text);

}  // namespace checking
