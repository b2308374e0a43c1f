#include "text/cell_width.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "text/code_pages.h"

TEST(CellWidth, OneCellOrNot) {
    struct Row { uint32_t ch; bool one; const char* what; };
    const Row rows[] = {
        {'A', true, "A"},           {' ', true, "blank"},        {0xE3, true, "ã"},
        {0xF5, true, "õ"},          {0x151, true, "ő"},          {0x142, true, "ł"},
        {0x3A9, true, "Ω"},         {0x3AC, true, "ά"},          {0x41F, true, "П"},
        {0x44F, true, "я"},         {0x5D0, true, "א"},          {0x627, true, "ا"},
        {0x531, true, "Ա"},         {0x10D0, true, "ა"},         {0x2500, true, "─"},
        {0x2554, true, "╔"},        {0x2588, true, "█"},         {0x20AC, true, "€"},
        {0x2014, true, "em dash"},  {0x201C, true, "“"},         {0x2019, true, "’"},
        {0x263A, true, "☺"},        {0x2192, true, "→"},         {0xFFFD, true, "�"},
        {0xA0, true, "no-break space"},
        {0x4E2D, false, "中"},      {0x3042, false, "あ"},       {0xAC00, false, "가"},
        {0x1F600, false, "😀"},     {0x1F44D, false, "👍"},      {0x231A, false, "⌚"},
        {0x3000, false, "ideographic space"},                    {0xFF21, false, "fullwidth A"},
        {0x301, false, "combining acute"},                       {0x5B4, false, "hiriq"},
        {0x200B, false, "zero width space"},                     {0x200D, false, "zero width joiner"},
        {0xAD, true, "soft hyphen"},                             {0xFEFF, false, "byte order mark"},
        {0x200F, false, "right-to-left mark"},                   {0x2028, false, "line separator"},
        {0x00, false, "NUL"},       {0x09, false, "tab"},        {0x1B, false, "Esc"},
        {0x7F, false, "DEL"},       {0x85, false, "next line"},  {0x9B, false, "CSI"},
        {0x378, false, "unassigned"},                            {0xD800, false, "surrogate"},
        {0x110000, false, "beyond Unicode"},                     {0xFFFFFFFF, false, "all ones"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(unicode_one_cell(r.ch), r.one);
    }
}

// The grid's widths: two cells for the wide characters, none for the marks that join the
// cell before them, one for a character that is not shown (it shows as U+FFFD).
TEST(CellWidth, CellsOfCharactersAndTexts) {
    struct Row { uint32_t ch; int8_t width; int cells; };
    const Row rows[] = {
        {'A', 1, 1},    {0xE9, 1, 1},   {0x4E2D, 2, 2}, {0x3042, 2, 2}, {0xAC00, 2, 2},
        {0x1F600, 2, 2}, {0xFF21, 2, 2}, {0x3000, 2, 2}, {0x301, 0, 0},  {0xE31, 0, 0},
        {0x200D, 0, 0}, {0xFE0F, 0, 0}, {0x0E01, 1, 1}, {0x85, UNICODE_NOT_SHOWN, 1},
        {0x378, UNICODE_NOT_SHOWN, 1},  {0x1B, UNICODE_NOT_SHOWN, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ch);
        EXPECT_EQ(unicode_width(r.ch), r.width);
        EXPECT_EQ(cell_width(r.ch), r.cells);
    }
    EXPECT_EQ(text_cells("abc", nullptr), 3);
    EXPECT_EQ(text_cells("日本語", nullptr), 6);
    EXPECT_EQ(text_cells("e\xCC\x81" "x", nullptr), 2);  // e, combining acute, x
    EXPECT_EQ(text_cells("a\xFF" "b", nullptr), 3);       // a stray byte shows as U+FFFD
    const char* text = "日本";
    EXPECT_EQ(text_cells(text, text + 3), 2);
}

// The answers cell_width gives without the library are the library's.
TEST(CellWidth, ShortCutsAgreeWithTheLibrary) {
    for (uint32_t ch = 0; ch <= 0x10FFFF; ++ch) {
        int8_t width = unicode_width(ch);
        ASSERT_EQ(cell_width(ch), width < 0 ? 1 : width) << std::hex << ch;
    }
}

// The table that the Windows build measures by says what the library says, over the whole
// code range and beyond it.
TEST(CellWidth, GeneratedTableAgreesWithTheLibrary) {
    int differ = 0;
    for (uint32_t ch = 0; ch <= 0x110010; ++ch)
        if (unicode_width_from_table(ch) != unicode_width(ch) && ++differ < 10) ADD_FAILURE() << std::hex << ch;
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(unicode_width_from_table(0xFFFFFFFF), UNICODE_NOT_SHOWN);
}

// An old data file shows in one cell for each of its bytes, on every page: every character
// of every table takes one cell, but the C1 controls that stand for undefined bytes.
TEST(CellWidth, EveryCodePageCharacterTakesOneCell) {
    for (const CodePage& page : code_pages) {
        SCOPED_TRACE(page.number);
        for (int byte = 0; byte < 256; ++byte) {
            uint32_t ch = code_page_unicode(&page, static_cast<uint8_t>(byte));
            EXPECT_EQ(unicode_one_cell(ch), ch < 0x80 || ch >= 0xA0) << byte;
        }
    }
}
