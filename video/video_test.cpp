#include "video/video.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/test_console.h"

namespace {

void expect_cursor(const MemoryConsole& con, int row, int col) {
    EXPECT_EQ(con.video.row, row);
    EXPECT_EQ(con.video.col, col);
}

}  // namespace

// Only the attribute byte of the word counts; the text runs on past column 79 into the next
// row, and the cursor stays on the last character's cell.
TEST(VideoWriteString, RunsPastTheRowAndLeavesCursorOnLastCell) {
    InstalledConsole ic;
    MemoryConsole& con = ic.con;
    scr_write_string(3, 77, "abcde", 0x1E55);
    EXPECT_EQ(con.text(3, 77, 1, 3), "abc");
    EXPECT_EQ(con.text(4, 0, 1, 3), "de ");
    EXPECT_EQ(con.attrs(3, 77, 1, 3), "1E1E1E");
    EXPECT_EQ(con.attrs(4, 0, 1, 3), "1E1E07");
    expect_cursor(con, 3, 81);
    scr_write_string(5, 5, "", 0x1E00);
    expect_cursor(con, 3, 81);
}

// Character codes are bytes 0-255, not signed chars.
// Text is UTF-8, a character a cell; a control keeps its code (the screen shows the PC's
// glyph for it); a byte that starts no character is the replacement character in its cell.
TEST(VideoWriteString, EachCharacterTakesOneCell) {
    InstalledConsole ic;
    scr_write_string(0, 0, "\xE2\x95\x94\xD0\x96\xE2\x82\xAC\x10" "a\x80" "b", 0x0700);
    const uint32_t want[] = {0x2554, 0x0416, 0x20AC, 0x10, 'a', 0xFFFD, 'b', ' '};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ic.con.cell(0, i), video_cell_make(want[i], 0x07)) << i;
    expect_cursor(ic.con, 0, 6);
}

TEST(VideoWriteRun, WritesCountCellsFromOnePositioning) {
    InstalledConsole ic;
    MemoryConsole& con = ic.con;
    scr_write_run(video_cell_of_word(0x1F41), 2, 10, 4);
    EXPECT_EQ(con.text(2, 9, 1, 6), " AAAA ");
    EXPECT_EQ(con.attrs(2, 10, 1, 4), "1F1F1F1F");
    expect_cursor(con, 2, 10);
    // A count of 0 or less writes nothing, but the positioning still takes place.
    const int16_t empty_counts[] = {0, -1, -32768};
    for (int16_t count : empty_counts) {
        SCOPED_TRACE(count);
        scr_move_cursor(2, 10);
        scr_write_run(video_cell_of_word(0x1F42), 7, 7, count);
        EXPECT_EQ(con.row_text(7), std::string(80, ' '));
        expect_cursor(con, 7, 7);
    }
}

TEST(VideoRows, ReadAndWriteCellByCellLeavingCursorOnLastCell) {
    InstalledConsole ic;
    MemoryConsole& con = ic.con;
    scr_write_string(1, 0, "xyz", 0x3000);
    VideoCell cells[4] = {1, 1, 1, 1};
    scr_read_row(cells, 1, 0, 3);
    EXPECT_EQ(cells[0], video_cell_of_word(0x3078));
    EXPECT_EQ(cells[2], video_cell_of_word(0x307A));
    EXPECT_EQ(cells[3], 1u);
    expect_cursor(con, 1, 2);
    scr_write_row(cells, 9, 20, 3);
    EXPECT_EQ(con.text(9, 20, 1, 3), "xyz");
    EXPECT_EQ(con.attrs(9, 20, 1, 3), "303030");
    expect_cursor(con, 9, 22);

    VideoCell untouched[1] = {5};
    scr_read_row(untouched, 9, 20, 0);
    scr_write_row(cells, 12, 0, 0);
    EXPECT_EQ(untouched[0], 5u);
    EXPECT_EQ(con.row_text(12), std::string(80, ' '));
    expect_cursor(con, 9, 22);
}

TEST(VideoCursor, GetThenSetKeepsCursorAndLook) {
    InstalledConsole ic;
    MemoryConsole& con = ic.con;
    con.video.look = 0x0D0E;
    con.video.row = 7;
    con.video.col = 33;
    CursorState saved = {};
    scr_get_cursor(&saved);
    EXPECT_EQ(saved.page, 0);
    EXPECT_EQ(saved.look, 0x0D0E);
    EXPECT_EQ(saved.row, 7);
    EXPECT_EQ(saved.col, 33);

    scr_move_cursor(20, 1);
    CursorState hidden = saved;
    hidden.look = HIDDEN_LOOK;
    scr_set_cursor(&hidden);
    EXPECT_EQ(con.video.look, HIDDEN_LOOK);
    expect_cursor(con, 7, 33);
    scr_set_cursor(&saved);
    EXPECT_EQ(con.video.look, 0x0D0E);
    expect_cursor(con, 7, 33);
}

// Rows and columns are bytes: read back with their sign, applied by their low byte.
TEST(VideoCursor, BytesWidenWithSignAndOnlyLowBytesApply) {
    InstalledConsole ic;
    MemoryConsole& con = ic.con;
    con.video.row = 25;
    con.video.col = 200;
    CursorState c = {};
    scr_get_cursor(&c);
    EXPECT_EQ(c.row, 25);
    EXPECT_EQ(c.col, -56);

    const CursorState wide = {0, 0x0607, 256 + 4, -1};
    scr_set_cursor(&wide);
    expect_cursor(con, 4, 255);
    scr_move_cursor(-256 + 9, 512 + 3);
    expect_cursor(con, 9, 3);
    scr_write_string(0, 255, "ab", 0x0700);
    EXPECT_EQ(con.cell(3, 15), video_cell_of_word(0x0761));  // column byte 255 is offset 255
    EXPECT_EQ(con.cell(0, 0), video_cell_of_word(0x0762));   // and the next one is column 0 again
}

// The console's write takes counts of 1 to VIDEO_CELLS alone: con_write_cells leaves out a
// write of nothing and takes a longer run as the whole memory, which it fills alike.
TEST(ConWriteCells, HandsTheConsoleOnlyCountsItTakes) {
    struct CountingConsole : MemoryConsole {
        std::vector<int> counts;
        void write_cells(uint8_t row, uint8_t col, VideoCell cell, int count) override {
            counts.push_back(count);
            MemoryConsole::write_cells(row, col, cell, count);
        }
    };
    CountingConsole con;
    Console* previous = console();
    console_install(&con);
    const int counts[] = {0, -1, 1, 80, VIDEO_CELLS, VIDEO_CELLS + 1, 32767, 1 << 30};
    for (int count : counts) con_write_cells(3, 5, video_cell_of_word(0x1F41), count);
    console_install(previous);
    EXPECT_EQ(con.counts, (std::vector<int>{1, 80, VIDEO_CELLS, VIDEO_CELLS, VIDEO_CELLS, VIDEO_CELLS}));
    for (unsigned offset = 0; offset < VIDEO_CELLS; offset += 1001)
        EXPECT_EQ(video_cell(&con.video, offset), video_cell_of_word(0x1F41)) << offset;
}

// The grid of a terminal: a two-cell character takes its cell and a continuation cell; a
// mark joins the character before it (composed where a composed form exists, else held in
// its cell), and one with no character before it shows as U+FFFD; a two-cell character that
// would stand in the last column leaves a blank there.
TEST(VideoWriteString, TwoCellCharactersAndMarks) {
    InstalledConsole ic;
    MemoryConsole& con = ic.con;
    scr_write_string(0, 0, "a\xE4\xB8\xAD" "e\xCC\x81" "\xE0\xB8\xAA\xE0\xB8\xB1" "x", 0x0700);
    EXPECT_EQ(con.cell(0, 0), video_cell_make('a', 0x07));
    EXPECT_EQ(con.cell(0, 1), video_cell_make(0x4E2D, 0x07));
    EXPECT_EQ(con.cell(0, 2), video_continuation(0x4E2D, 0x07));
    EXPECT_EQ(con.cell(0, 3), video_cell_make(0xE9, 0x07));  // e and U+0301 composed
    uint32_t thai = video_cell_char(con.cell(0, 4));          // ส with its vowel sign
    uint32_t marks[VIDEO_MARKS_MAX];
    EXPECT_EQ(video_char_base(thai), 0xE2Au);
    ASSERT_EQ(video_char_marks(thai, marks), 1);
    EXPECT_EQ(marks[0], 0xE31u);
    EXPECT_EQ(con.cell(0, 5), video_cell_make('x', 0x07));
    char glyph[VIDEO_GLYPH_BYTES_MAX];
    EXPECT_EQ(std::string(glyph, std::size_t(video_glyph_utf8(video_glyph(thai), glyph))), "\xE0\xB8\xAA\xE0\xB8\xB1");
    scr_write_string(1, 0, "\xCC\x81" "b", 0x0700);
    EXPECT_EQ(con.cell(1, 0), video_cell_make(0xFFFD, 0x07));
    EXPECT_EQ(con.cell(1, 1), video_cell_make('b', 0x07));
    scr_write_string(2, 78, "a\xE4\xB8\xAD" "b", 0x0700);
    EXPECT_EQ(con.cell(2, 79), video_cell_make(' ', 0x07));
    EXPECT_EQ(con.cell(3, 0), video_cell_make('b', 0x07));
}

// No half of a two-cell character is left: a write over either half blanks the other, and a
// saved row cut in the middle of one puts it back whole.
TEST(VideoWriteString, NoHalfCharacterIsLeft) {
    InstalledConsole ic;
    MemoryConsole& con = ic.con;
    scr_write_string(0, 0, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 0x0700);  // 日本語 in cells 0-5
    VideoCell saved[4];
    scr_read_row(saved, 0, 1, 4);  // the right half of 日, 本, the left half of 語
    scr_write_run(video_cell_make('|', 0x70), 0, 1, 1);
    scr_write_run(video_cell_make('|', 0x70), 0, 4, 1);
    EXPECT_EQ(con.cell(0, 0), video_cell_make(' ', 0x07));
    EXPECT_EQ(con.cell(0, 5), video_cell_make(' ', 0x07));
    scr_write_row(saved, 0, 1, 4);
    for (int col = 0; col < 6; col += 2) {
        EXPECT_TRUE(video_cell_wide(con.cell(0, col))) << col;
        EXPECT_TRUE(video_cell_continues(con.cell(0, col + 1))) << col;
    }
    scr_write_run(video_cell_make(video_cell_char(con.cell(0, 3)), 0x07), 0, 5, 1);  // a stray half
    EXPECT_EQ(con.cell(0, 4), video_cell_make(' ', 0x07));
    EXPECT_EQ(con.cell(0, 5), video_cell_make(' ', 0x07));
}
