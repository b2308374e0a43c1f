// Which characters one cell of a terminal holds, from a maintained library of Unicode
// properties rather than tables of our own. The answer depends on no locale, so a static
// program gives the same answer everywhere.
#pragma once
#include <cstdint>

// Whether the character takes exactly one column of a terminal: a letter of any alphabet a
// terminal shows narrow, a digit, a mark of punctuation, a symbol, box drawing, a blank, the
// soft hyphen (code page 850's byte 0xF0, which terminals show as a hyphen). False for a
// character a terminal shows two columns wide (CJK ideographs, most emoji) or none
// (combining marks, zero-width and other invisible format characters), for controls, line
// and paragraph separators, unassigned code points, surrogates and values beyond U+10FFFF.
bool unicode_one_cell(uint32_t ch);
