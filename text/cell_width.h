// The columns a character takes on a terminal, from a maintained library of Unicode
// properties rather than tables of our own. The answer depends on no locale, so a static
// program and the Windows program give the same answer everywhere. The one width rule of
// the screen: every count of screen text measures through here.
#pragma once
#include <cstdint>

// What unicode_width gives for a character that no terminal shows as itself: a control, a
// line or paragraph separator, an unassigned code point, a surrogate, a value beyond
// U+10FFFF. The screen shows it as U+FFFD in one cell.
constexpr int8_t UNICODE_NOT_SHOWN = -1;

// The columns of a terminal that the character takes: 2 for a character a terminal shows
// two columns wide (CJK ideographs, kana, Hangul, fullwidth forms, wide emoji), 0 for one
// it shows in none (combining marks, zero-width joiners, variation selectors and other
// invisible format characters), 1 for every other letter, digit, mark of punctuation,
// symbol, box drawing and blank (the soft hyphen too, which terminals show as a hyphen);
// UNICODE_NOT_SHOWN for the rest. An unassigned code point is not shown: a terminal that
// knows a later Unicode may show it two wide, or not at all.
int8_t unicode_width(uint32_t ch);
// The same answer from the table generated from the library (text/cell_width_table.cpp),
// which a build without the library measures by.
int8_t unicode_width_from_table(uint32_t ch);

// Whether the character takes exactly one column of a terminal.
inline bool unicode_one_cell(uint32_t ch) { return unicode_width(ch) == 1; }

// The cells of the screen's grid that a character of the text takes: 2 for a two-cell
// character, which takes its own cell and the continuation cell to its right; 0 for a mark
// of width zero, which joins the cell of the character before it; 1 for every other
// character, one that is not shown too (it shows as U+FFFD). Below U+0300, and for the box
// drawing, block and geometric characters of the frames (U+2500 to U+25FC), every character
// takes one cell, the library not asked: a screen of frames pages in none of its tables.
inline int cell_width(uint32_t ch) {
    if (ch < 0x300 || (ch >= 0x2500 && ch <= 0x25FC)) return 1;
    int8_t width = unicode_width(ch);
    return width < 0 ? 1 : width;
}

// The cells that the UTF-8 text up to end (or its NUL) takes: the sum of its characters'
// cell_width, a byte that starts no character counting one, as it shows as U+FFFD.
int32_t text_cells(const char* p, const char* end);
