// Substitution of variable references ($name, ${name}, %name%) and the literal forms.
#pragma once
#include <cstddef>
#include <cstdint>

#include "vars/typed_text.h"

// Expands source into dest (size bytes, always terminated). source is writable: names are
// ended with a NUL while they are looked up, and undefined names are left upper-cased.
// A result longer than size - 1 characters is cut there. Returns 0 when the whole result
// fitted, -1 when it was cut (callers that must not run a cut command line refuse it).
// A null source expands to the empty text. pasted, when given, is set to what was pasted of
// typed values and where they lie in dest (each typed value a span, an empty one an empty
// span), with source as the text written.
int16_t expand_text(char* dest, std::size_t size, char* source, Pasted* pasted = nullptr);

struct Value;

// The longest text of a 16-bit integer, "-32768", without a terminator.
constexpr std::size_t INT16_TEXT_SIZE = 6;
// Writes the integer as "%d" gives it, without a terminator, into out (room for
// INT16_TEXT_SIZE characters); returns how many characters it wrote. Every integer that
// substitution pastes is written here.
std::size_t int16_text(char* out, int16_t value);
// The variable that a reference names, from start up to end, as substitution finds it: end
// is ended with a NUL for the lookup and put back afterwards. nullptr for an undefined name
// (which find_variable leaves upper-cased).
Value* find_reference(char* start, char* end);

// Whether substitution reads c as the first character of a reference or a literal form;
// every other character it copies as it stands.
bool starts_substitution(char c);

// A piece of a text as substitution reads it, as offsets from the text's start: characters
// copied as they stand, or a reference whose value takes the place of the name from start
// to end. A text's pieces do not change while only the letter case of its names does.
struct TextPiece {
    int16_t start;
    int16_t end;
    bool reference;
};
// Splits line into its pieces, at most room of them written to pieces (which may be null
// with room 0); returns how many it has. Watching sees the line as a substitution would.
int32_t split_text(char* line, TextPiece* pieces, int32_t room);
