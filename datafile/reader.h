// The data file: its line reader with scrambled lines, section words, and the small
// readers shared by the menu parser, the script loader and the script commands.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>

#include "program/limits.h"
#include "vars/value.h"

// "unknown", "menu", "script", "": a line whose first word is one of these starts a section.
extern const char* const section_words[];
enum SectionKind { SECTION_UNKNOWN = 0, SECTION_MENU = 1, SECTION_SCRIPT = 2 };
// The number of section kinds, SECTION_UNKNOWN among them: the size of a table by kind.
constexpr int SECTION_KINDS = 3;
// The result of the menu parser and the script loader when the file holds no wanted section;
// every other failure gives -1.
constexpr int16_t NO_SUCH_SECTION = -2;

// The initial key byte of line scrambling.
constexpr uint8_t SCRAMBLE_KEY = 0xC5;

// Reads the next line (at most size - 1 characters, newline included) into line, drops a CR
// directly before the newline and descrambles it. A longer line comes in pieces, each read
// as a line of its own; Ctrl-Z is an ordinary byte. nullptr at the end of the file.
// took_newline, when given, tells whether the line's newline was read: a NUL in the line
// hides it from the text but not from the file. The line comes in from the locale
// (text_from_locale: a line of a DOS code page becomes UTF-8, cut to size - 1 bytes when its
// characters take more); read_line_bytes leaves its bytes as the file has them.
char* read_line(FILE* file, char* line, int16_t size, bool* took_newline = nullptr);
char* read_line_bytes(FILE* file, char* line, int16_t size, bool* took_newline = nullptr);
void descramble_line(char* line);
// Writes the scrambled form of one plain line (newline included or not) into out (size
// bytes), as the reader restores it: leading blanks are added until it can be scrambled;
// a line that cannot be, or is too long to be read in one piece, is written plain (a plain
// line with a high first byte gets one leading blank). The line ends at its first newline,
// and a CR before that newline is dropped as the reader drops it (a line left plain keeps
// every byte). Returns the length
// written, -1 when out is too small (out then holds an empty text).
int scramble_line(const char* plain, char* out, std::size_t size);

// A zero-filled block of *size bytes, halving *size until one can be had; nullptr with *size
// 0 when none can.
std::unique_ptr<char[]> alloc_shrinking(int16_t* size);
// The line buffer of the menu parser and the script loader, and the header line in it.
struct SectionLines {
    std::unique_ptr<char[]> line;
    int16_t size;
    char* header;  // the header's first word, in line
};
// Allocates the line buffer (LINE_BUFFER_SIZE bytes, or the largest half of it that can be
// had) and reads lines into it up to the header of the wanted section: its first word is
// keyword and, when name is given, the section name after it is name's first word (an empty
// name matches only a header without a section name). 0 when it is found; -1 after "error:
// no memory for input line"; NO_SUCH_SECTION, without a message, at the end of the file.
int16_t find_section(FILE* file, SectionLines* lines, const char* keyword, const char* name);
// Reads the word or quoted text at p into a new string held by value (kind VALUE_STR). At
// a blank or the end: an empty string, kind unchanged. Without memory: "warning: no memory
// for string: %s", no string, kind unchanged, and the word skipped.
char* read_string_value(char* p, Value* value);
// Reads the decimal digits at p onto value->int_value; kind becomes VALUE_INT.
char* read_int_value(char* p, Value* value);
