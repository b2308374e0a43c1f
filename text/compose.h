// The composition of a character and a mark that follows it, by Unicode's canonical
// composition (NFC; utf8proc), as text that comes in is normalised: e and U+0301 are é.
#pragma once
#include <cstdint>

// The one character that the character and the mark after it compose to, or 0 when they
// compose to none (a Thai vowel sign, a zero-width joiner).
uint32_t unicode_compose(uint32_t ch, uint32_t mark);

// Normalises a NUL-ended UTF-8 text in place to NFC, as text that comes in is taken (the
// reader's lines, the environment's values, the section named on the command line): a
// decomposed é becomes the one character é. A text that NFC would make longer, and one that
// is not valid UTF-8, stays as it is; so does every text whose characters all lie below
// U+0300, without the library being asked. True when the text changed.
bool text_compose(char* text);
