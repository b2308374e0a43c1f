// UTF-8 text, a character at a time: the one decoder that steps through text inside, the
// one encoder, and the cut that never leaves half a character behind. Positions point into
// text the caller owns; nothing here allocates. Every reader stops at a NUL and, when given
// one, at an end position, whichever comes first: end may be nullptr for a NUL-ended text.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int16_t UTF8_CHAR_MAX = 4;  // the bytes of the longest character

// What utf8_decode_char gives instead of a length.
constexpr int16_t UTF8_INVALID = -1;  // the byte at p starts no character: it stands alone
constexpr int16_t UTF8_CUT = -2;      // the bytes up to end begin a character that end cuts
                                      // off (a reader of a stream may wait for the rest)

// Decodes the character at p: its length (1 to 4) with *ch set; 0 at the end or at a NUL;
// UTF8_INVALID for a stray continuation byte, an overlong or surrogate form, a character
// beyond U+10FFFF, a character cut short by a NUL or by another character; UTF8_CUT when a
// valid beginning runs into end. Reads no byte at or past end, nor past a NUL.
int16_t utf8_decode_char(const char* p, const char* end, uint32_t* ch);

// Writes the UTF-8 form of a character into out (room for UTF8_CHAR_MAX bytes, no NUL);
// returns the number of bytes written, 0 for a surrogate or a value beyond U+10FFFF.
int16_t utf8_encode_char(uint32_t ch, char* out);

// UTF-16 writes a character beyond U+FFFF as two units, a high surrogate (U+D800 to U+DBFF)
// and a low one (U+DC00 to U+DFFF): the character that such a pair stands for.
constexpr uint32_t utf16_join(uint32_t high, uint32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Whether the text up to end (or its NUL) is valid UTF-8 throughout; an empty text is.
bool utf8_valid(const char* p, const char* end);

// The number of characters in the text up to end (or its NUL), an invalid byte counting as
// one, as it stands alone; stops counting at INT16_MAX.
int16_t utf8_count(const char* p, const char* end);

// How many of the first n bytes of a text of length bytes to keep so that the cut does not
// fall inside a character: n itself when n reaches the end or the byte at n starts a
// character, else n less the bytes of the character that the cut would split. The one cut
// rule for every copy into a buffer that may be too small.
std::size_t utf8_cut(const char* p, std::size_t length, std::size_t n);

// Drops from the end of a NUL-ended text the bytes of a character that a cut left
// incomplete (what a formatting call writes when its buffer runs out).
void utf8_mend_cut(char* text);

// The character at *p, *p moved past it: U+FFFD for a byte that starts no character or a
// character that end cuts off (moved one byte on), 0 at the end or a NUL (not moved).
uint32_t utf8_take(const char** p, const char* end = nullptr);
// utf8_take over a text of counted bytes that may hold a NUL (what %c of 0 writes): a NUL is
// the character 0, and *p moves past it.
inline uint32_t utf8_take_counted(const char** p, const char* end) {
    if (**p != '\0') return utf8_take(p, end);
    ++*p;
    return 0;
}

// The start of the character after the one at p: p itself at the end or at a NUL, one byte
// on for an invalid byte.
const char* utf8_next(const char* p, const char* end);
