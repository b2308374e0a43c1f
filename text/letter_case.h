// Letters and their case in every alphabet, by Unicode's simple case mapping (utf8proc;
// locale-free, so Turkish i follows Unicode's default). Only letters have a case here: no
// character that is not a letter is folded, so no two characters compare equal by
// accident. ASCII is answered without the library.
#pragma once
#include <cstdint>

// Whether the character is a letter of any alphabet (Unicode's letter categories).
bool unicode_letter(uint32_t ch);
// The capital and the small form of a letter (itself when it has none, and for every other
// character).
uint32_t unicode_upper(uint32_t ch);
uint32_t unicode_lower(uint32_t ch);
// The fold of a letter under which two letters are the same under letter case: the small
// form of its capital (ς and σ and Σ fold alike). The dotted capital İ and the dotless ı
// fold to themselves, as in Unicode's default folding.
uint32_t unicode_fold(uint32_t ch);

// The same answers from the table generated from the library (text/letter_case_table.cpp),
// which a build without the library takes them from.
bool unicode_letter_from_table(uint32_t ch);
uint32_t unicode_upper_from_table(uint32_t ch);
uint32_t unicode_lower_from_table(uint32_t ch);
