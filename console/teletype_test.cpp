#include "console/teletype.h"

#include "console/video_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct Teletype {
    VideoMemory video;
    Teletype() { video_reset(&video); }
    void write(const char* text) { video_teletype(&video, text, std::strlen(text)); }
    // The characters of a visible row from col, count cells.
    std::string text(int row, int col, int count) const {
        std::string out;
        for (int c = col; c < col + count; ++c) out += char(video_byte_of_char(video_cell_char(video.cells[row * VIDEO_COLUMNS + c])));
        return out;
    }
    uint8_t attr(int row, int col) const { return video_cell_attr(video.cells[row * VIDEO_COLUMNS + col]); }
};

}  // namespace

TEST(Teletype, PlacesAndColoursAsTheColourConsoleDriver) {
    Teletype t;
    for (int i = 0; i < VIDEO_ROWS * VIDEO_COLUMNS; ++i) t.video.cells[i] = video_cell_of_word(0x1E2E);  // dots, yellow on blue
    t.write("\033[2J\033[5;10HHi\033[1;31mRed");
    EXPECT_EQ(t.text(0, 0, 3), "   ");
    EXPECT_EQ(t.attr(0, 0), 0x07);  // blanked in the current attribute
    EXPECT_EQ(t.text(4, 9, 5), "HiRed");
    EXPECT_EQ(t.attr(4, 9), 0x07);
    EXPECT_EQ(t.attr(4, 11), 0x0C);  // bright red
    EXPECT_EQ(t.video.row, 4);
    EXPECT_EQ(t.video.col, 14);
}

TEST(Teletype, SequencesMoveClampAndSet) {
    struct Row {
        const char* text;
        int row, col;     // the cursor afterwards
        uint8_t attr;     // of the cell at (24, 78) after writing "x" there
    };
    const Row rows[] = {
        {"\033[H", 0, 0, 0x07},          {"\033[;7H", 0, 6, 0x07},      {"\033[12f", 11, 0, 0x07},
        {"\033[99;99H", 24, 79, 0x07},   {"\033[3;3H\033[2A", 0, 2, 0x07}, {"\033[3;3H\033[9D", 2, 0, 0x07},
        {"\033[3;3H\033[B\033[C", 3, 3, 0x07}, {"\033[3;3H\033[0B", 3, 2, 0x07},
        {"\033[2;2H\033[s\033[9;9H\033[u", 1, 1, 0x07}, {"\033[?25l\033[3q\033[1 q", 0, 0, 0x07},
        {"\033[44;33m", 0, 0, 0x16},     {"\033[7m", 0, 0, 0x70},       {"\033[5;1;32m", 0, 0, 0x8A},
        {"\033[1;31m\033[0m", 0, 0, 0x07}, {"\033[31;m", 0, 0, 0x07},   {"\033[35;46m", 0, 0, 0x35},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        Teletype t;
        t.write(r.text);
        EXPECT_EQ(t.video.row, r.row);
        EXPECT_EQ(t.video.col, r.col);
        EXPECT_EQ(t.text(0, 0, 80), std::string(80, ' '));  // nothing shown as glyphs
        t.write("\033[25;79Hx");
        EXPECT_EQ(t.attr(24, 78), r.attr);
    }
}

// Output that is UTF-8 shows its characters, however the writes split them; a stray byte,
// a character cut short by another or by an Esc, shows each of its bytes as its code page
// glyph. Output that is not UTF-8 shows every byte as its glyph.
TEST(Teletype, Utf8OutputShowsItsCharacters) {
    const char* whole = "\xD0\x9F\xE2\x82\xAC\xF0\x9F\x98\x80\xC3x\x80\xE2\x82\x1b[1mz";
    // The emoji takes two cells, its own and its continuation.
    const uint32_t utf8[] = {0x041F, 0x20AC, 0x1F600, 0x1F600 | VIDEO_CONTINUATION, 0x251C, 'x', 0x00C7, 0x0393, 0x00E9, 'z'};
    std::size_t length = std::strlen(whole);
    for (std::size_t cut = 0; cut <= length; ++cut) {
        SCOPED_TRACE(cut);
        Teletype t;
        video_teletype_begin(&t.video, true);
        video_teletype(&t.video, whole, cut);
        video_teletype(&t.video, whole + cut, length - cut);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(video_cell_char(t.video.cells[i]), utf8[i]) << i;
        EXPECT_EQ(t.attr(0, 9), 0x0F);
        EXPECT_EQ(t.video.col, 10);
    }
    Teletype bytes;
    video_teletype_begin(&bytes.video, false);
    video_teletype(&bytes.video, "\xD0\x9F", 2);
    EXPECT_EQ(video_cell_char(bytes.video.cells[0]), 0x2568u);  // code page 437's 0xD0 and 0x9F
    EXPECT_EQ(video_cell_char(bytes.video.cells[1]), 0x0192u);
}

TEST(Teletype, SequenceSplitAcrossWritesActsOnce) {
    const char* whole = "ab\033[2;5Hc\033[32md";
    for (std::size_t cut = 0; cut <= std::strlen(whole); ++cut) {
        SCOPED_TRACE(cut);
        Teletype t;
        video_teletype(&t.video, whole, cut);
        video_teletype(&t.video, whole + cut, std::strlen(whole) - cut);
        EXPECT_EQ(t.text(0, 0, 3), "ab ");
        EXPECT_EQ(t.text(1, 4, 3), "cd ");
        EXPECT_EQ(t.attr(1, 5), 0x02);
    }
}

// J and K in their three forms, from the cursor at (2, 5): the cells blanked, in the
// current attribute, and where the cursor is afterwards (only 2J homes it).
TEST(Teletype, EraseFormsOfJAndK) {
    struct Row {
        const char* text;
        int first, end;  // the offsets blanked: [first, end)
        int row, col;
    };
    const int at = 2 * 80 + 5, screen = 25 * 80;
    const Row rows[] = {
        {"\033[J", at, screen, 2, 5},   {"\033[0J", at, screen, 2, 5},  {"\033[1J", 0, at + 1, 2, 5},
        {"\033[2J", 0, screen, 0, 0},   {"\033[K", at, 240, 2, 5},      {"\033[0K", at, 240, 2, 5},
        {"\033[1K", 160, at + 1, 2, 5}, {"\033[2K", 160, 240, 2, 5},    {"\033[3K", 0, 0, 2, 5},
        {"\033[?2J", 0, 0, 2, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text + 1);
        Teletype t;
        for (int i = 0; i < screen; ++i) t.video.cells[i] = video_cell_of_word(0x1E2E);
        t.write("\033[44m\033[3;6H");
        t.write(r.text);
        for (int i = 0; i < screen; ++i) {
            VideoCell want = video_cell_of_word(i >= r.first && i < r.end ? 0x1720 : 0x1E2E);
            ASSERT_EQ(t.video.cells[i], want) << "offset " << i;
        }
        EXPECT_EQ(t.video.row, r.row);
        EXPECT_EQ(t.video.col, r.col);
    }
}

// The system's own text reads no sequences: each byte shows at once, ESC as its glyph, and
// the newline goes to the start of the next row.
TEST(Teletype, SystemTextShowsEachByte) {
    Teletype t;
    t.video.row = 3, t.video.col = 7;
    const char text[] = "\033[2J\b\by\n\033";
    video_stream_text(&t.video, text, sizeof text - 1, STREAM_FROM_SYSTEM, nullptr);
    EXPECT_EQ(t.text(3, 7, 5), std::string("\x1B[yJ "));
    EXPECT_EQ(t.text(4, 0, 2), std::string("\x1B "));
    EXPECT_EQ(t.video.row, 4);
    EXPECT_EQ(t.video.col, 1);
    EXPECT_EQ(t.video.teletype.phase, TELETYPE_TEXT);
}

// An ESC that starts no sequence is shown as its glyph, and a control byte inside a
// sequence ends it and acts, so no text is lost to an unfinished sequence.
TEST(Teletype, BrokenSequencesLoseNoText) {
    Teletype t;
    t.write("\033x\033[3\r\nab");
    EXPECT_EQ(t.text(0, 0, 2), "\x1Bx");
    EXPECT_EQ(t.text(1, 0, 2), "ab");
}

TEST(Teletype, TouchesTheCellsItBlanks) {
    VideoMemory video;
    video_reset(&video);
    bool touched[VIDEO_ROWS * VIDEO_COLUMNS] = {};
    const char text[] = "\033[3;1H\033[K";
    video_stream_text(&video, text, sizeof text - 1, STREAM_FROM_COMMAND, touched);
    EXPECT_FALSE(touched[VIDEO_COLUMNS - 1]);
    EXPECT_TRUE(touched[2 * VIDEO_COLUMNS]);
    EXPECT_TRUE(touched[3 * VIDEO_COLUMNS - 1]);
    EXPECT_FALSE(touched[3 * VIDEO_COLUMNS]);
}


// A command's output on the grid of cells: a mark joins the character before it (composed
// where it composes), a two-cell character that would stand in the last column goes to the
// next row, and the cursor after one stands two cells on.
TEST(Teletype, MarksAndTwoCellCharacters) {
    Teletype t;
    video_teletype_begin(&t.video, true);
    t.write("e\xCC\x81x\xE0\xB8\xAA\xE0\xB8\xB1\xE4\xB8\xAD!");
    EXPECT_EQ(video_cell_char(t.video.cells[0]), 0xE9u);
    EXPECT_EQ(video_cell_char(t.video.cells[1]), uint32_t('x'));
    EXPECT_EQ(video_char_base(video_cell_char(t.video.cells[2])), 0xE2Au);
    EXPECT_EQ(video_cell_char(t.video.cells[3]), 0x4E2Du);
    EXPECT_TRUE(video_cell_continues(t.video.cells[4]));
    EXPECT_EQ(video_cell_char(t.video.cells[5]), uint32_t('!'));
    EXPECT_EQ(t.video.col, 6);
    t.write("\033[1;80H\xE4\xB8\xAD");
    EXPECT_EQ(video_cell_char(t.video.cells[VIDEO_COLUMNS - 1]), uint32_t(' '));
    EXPECT_EQ(video_cell_char(t.video.cells[VIDEO_COLUMNS]), 0x4E2Du);
    EXPECT_EQ(t.video.row, 1);
    EXPECT_EQ(t.video.col, 2);
}
