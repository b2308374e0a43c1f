#include "video/frame.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/test_console.h"

namespace {

// Frame characters as letters, so that pictures read in plain ASCII: double line F = 7 L J
// with H sides; single line f - t l j.
std::string glyphs(std::string s) {
    for (char& c : s) {
        switch (static_cast<uint8_t>(c)) {
            case 201: c = 'F'; break;
            case 187: c = '7'; break;
            case 200: c = 'L'; break;
            case 188: c = 'J'; break;
            case 205: c = '='; break;
            case 186: c = 'H'; break;
            case 196: c = '-'; break;
            case 218: c = 'f'; break;
            case 191: c = 't'; break;
            case 192: c = 'l'; break;
            case 217: c = 'j'; break;
            default: break;
        }
    }
    return s;
}

void fill(int16_t row, int16_t col, int16_t width, int16_t height, char ch) {
    for (int16_t r = 0; r < height; ++r) scr_write_run(make_cell(uint8_t(ch), 0x0700), row + r, col, width);
}

}  // namespace

TEST(DrawBorder, StylesAndClearedInterior) {
    struct Row {
        uint16_t style;
        const char* picture;
    };
    const Row rows[] = {
        {0x1E00, "xxxxxxx\nxF===7x\nxH   Hx\nxH   Hx\nxL===Jx\nxxxxxxx"},
        {0x1E01, "xxxxxxx\nx     x\nx     x\nx     x\nx     x\nxxxxxxx"},
        {0x1E02, "xxxxxxx\nxf---tx\nxH   Hx\nxH   Hx\nxl---jx\nxxxxxxx"},
        {0x1E03, "xxxxxxx\nxf---tx\nxH   Hx\nxH   Hx\nxl---jx\nxxxxxxx"},
        // Bits above bit 1 of the style byte change nothing.
        {0x1EFC, "xxxxxxx\nxF===7x\nxH   Hx\nxH   Hx\nxL===Jx\nxxxxxxx"},
        {0x1E06, "xxxxxxx\nxf---tx\nxH   Hx\nxH   Hx\nxl---jx\nxxxxxxx"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.style);
        InstalledConsole ic;
        fill(4, 9, 7, 6, 'x');
        draw_border(r.style, 5, 10, 5, 4);
        EXPECT_EQ(glyphs(ic.con.text(4, 9, 6, 7)), r.picture);
        EXPECT_EQ(ic.con.attrs(4, 9, 6, 7),
                  "07070707070707\n071E1E1E1E1E07\n071E1E1E1E1E07\n"
                  "071E1E1E1E1E07\n071E1E1E1E1E07\n07070707070707");
    }
}

// Narrow and flat frames: runs of zero or negative length draw nothing, and the bottom row is
// drawn after the top row, so a height of 1 shows the bottom row.
TEST(DrawBorder, WidthsAndHeightsOfOneAndTwo) {
    struct Row {
        int16_t width, height;
        const char* picture;
    };
    const Row rows[] = {
        {2, 3, "xxxxx\nxF7xx\nxHHxx\nxLJxx\nxxxxx"},
        {1, 3, "xxxxx\nx7xxx\nxHxxx\nxJxxx\nxxxxx"},
        {4, 2, "xxxxx\nxF==7\nxL==J\nxxxxx\nxxxxx"},
        {4, 1, "xxxxx\nxL==J\nxxxxx\nxxxxx\nxxxxx"},
        {1, 1, "xxxxx\nxJxxx\nxxxxx\nxxxxx\nxxxxx"},
        {2, 2, "xxxxx\nxF7xx\nxLJxx\nxxxxx\nxxxxx"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.width << "x" << r.height);
        InstalledConsole ic;
        fill(0, 0, 10, 6, 'x');
        draw_border(0x0700, 1, 1, r.width, r.height);
        EXPECT_EQ(glyphs(ic.con.text(0, 0, 5, 5)), r.picture);
    }
}

TEST(DrawBorder, LeavesCursorOnBottomRightCorner) {
    InstalledConsole ic;
    draw_border(0x0700, 2, 3, 6, 4);
    EXPECT_EQ(ic.con.video.row, 5);
    EXPECT_EQ(ic.con.video.col, 8);
}

// The buffer holds the rectangle row by row; restoring puts back exactly those cells.
TEST(ScreenArea, SavesRowByRowAndRestores) {
    InstalledConsole ic;
    MemoryConsole& con = ic.con;
    scr_write_string(3, 4, "abc", 0x1700);
    scr_write_string(4, 4, "def", 0x2700);
    ScreenSave save = {3, 4, 3, 2, alloc_cells(6)};
    EXPECT_EQ(scr_save_area(&save), 0);
    EXPECT_EQ(save.buffer[0], video_cell_of_word(0x1761));
    EXPECT_EQ(save.buffer[2], video_cell_of_word(0x1763));
    EXPECT_EQ(save.buffer[3], video_cell_of_word(0x2764));
    EXPECT_EQ(save.buffer[5], video_cell_of_word(0x2766));

    draw_border(0x4F00, 2, 3, 6, 4);
    EXPECT_EQ(scr_restore_area(&save), 0);
    EXPECT_EQ(con.text(3, 4, 2, 3), "abc\ndef");
    EXPECT_EQ(con.attrs(3, 4, 2, 3), "171717\n272727");
    EXPECT_EQ(glyphs(con.text(2, 3, 1, 6)), "F====7");  // outside the rectangle: untouched
}

TEST(ScreenArea, NoBufferOrEmptyRectangleTouchesNothing) {
    InstalledConsole ic;
    scr_write_string(0, 0, "keep", 0x0700);
    ScreenSave none = {0, 0, 4, 1, nullptr};
    EXPECT_EQ(scr_restore_area(&none), 0);
    EXPECT_EQ(scr_save_area(&none), 0);
    uint16_t cell = 0x1234;
    ScreenSave empty = {0, 0, 0, 1, nullptr};
    empty.buffer = alloc_cells(1);
    empty.buffer[0] = cell;
    EXPECT_EQ(scr_restore_area(&empty), 0);
    EXPECT_EQ(ic.con.row_text(0).substr(0, 4), "keep");
}
