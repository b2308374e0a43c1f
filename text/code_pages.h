// DOS's code pages: the Unicode character that each byte of an old data file stands for on
// the page it was written in, and back again. One table for each page, and no other.
#pragma once
#include <cstdint>

// A code page of DOS. Bytes 0-127 are the same on every page: ASCII, with the PC's glyphs
// for 1-31 and 127 (☺, ♪, →, ⌂; the hardware showed them on every page) and a blank for 0.
// Bytes 128-255 are the page's own. A byte that a page leaves undefined stands for a C1
// control character of its own, U+0080 plus the byte's low five bits: one cell cannot show
// it, so it shows as a replacement, and it goes back to the same byte.
struct CodePage {
    int16_t number;        // as DOS's CHCP named it: 437, 850, 866, ...
    const uint16_t* high;  // the characters of bytes 128-255, 128 of them
};

constexpr int16_t CODE_PAGE_COUNT = 14;
// 437, 737, 850, 852, 855, 857, 858, 860, 861, 862, 863, 865, 866, 869: code page 437 first.
extern const CodePage code_pages[CODE_PAGE_COUNT];

// Code page 437 as one table of 256 characters; its first half is every page's first half.
extern const uint16_t cp437_unicode[256];

// The page of that number, or nullptr when DOS had none of these by that number.
const CodePage* code_page_by_number(int16_t number);

// The page that a MENURUN_CODEPAGE value names: its number in decimal digits, nothing else.
// otherwise (code page 437 unless given) when the value is nullptr (unset), empty or names
// none of the pages.
const CodePage* code_page_from_setting(const char* value, const CodePage* otherwise = &code_pages[0]);

// The Unicode character that a byte stands for on the page.
uint32_t code_page_unicode(const CodePage* page, uint8_t byte);

// The byte that stands for a Unicode character on the page, or -1 when the page has none.
// A blank gives 0x20 (never 0), and a control character below 0x20 or 0x7F gives -1: it is
// a key, not a glyph. A character that a page holds twice, as one of the PC's glyphs below
// 0x20 and again among its own bytes (¶ and § on several pages), gives the page's own byte,
// so a typed ¶ is a letter of the page, never a control byte.
int16_t code_page_byte(const CodePage* page, uint32_t ch);
