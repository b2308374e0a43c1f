// The composition of a character and a mark that follows it, by Unicode's canonical
// composition (NFC; utf8proc), as text that comes in is normalised: e and U+0301 are é.
#pragma once
#include <cstdint>

// The one character that the character and the mark after it compose to, or 0 when they
// compose to none (a Thai vowel sign, a zero-width joiner).
uint32_t unicode_compose(uint32_t ch, uint32_t mark);
