// Code page 437, the character set of the cells, against Unicode and UTF-8: the glyph each
// code shows on a terminal, and the code a typed character stands for.
#pragma once
#include <cstddef>
#include <cstdint>

// The Unicode character that each code page 437 code shows as. 0-31 and 127 are the PC's
// glyphs (smileys, arrows, the house), not controls; code 0 shows as a blank.
extern const uint16_t cp437_unicode[256];

// The code page 437 code of a Unicode character, or -1 when the code page has none.
// A blank gives 0x20 (never 0), the no-break space 0xFF.
int cp437_from_unicode(uint32_t ch);

// The stand-in of a cell's character on a terminal without UTF-8: printable ASCII as
// itself, the line-drawing characters as + - |, blanks (the character 0, the no-break
// space) as a blank, every other character as ?.
char glyph_ascii(uint32_t ch);

// Writes the UTF-8 form of the code's glyph into out (room for 3 bytes, no NUL); returns
// the number of bytes written.
int cp437_utf8(uint8_t code, char* out);

// Decodes the UTF-8 character at the start of the n bytes: its length with *ch set; 0 when
// the bytes end before the character does; -1 when the first byte starts no valid character
// (a stray continuation byte, an overlong or surrogate form, a cut sequence followed by
// another character); then only that one byte is to be skipped.
int utf8_decode(const uint8_t* bytes, std::size_t n, uint32_t* ch);
