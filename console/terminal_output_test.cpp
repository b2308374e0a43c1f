#include "console/terminal_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "console/terminal_glyphs.h"
#include "text/cell_width.h"
#include "text/code_pages.h"
#include "text/utf8.h"

namespace {

// A small terminal that understands what render_view sends: cursor moves, SGR in the 16
// ANSI colours, CR, LF and UTF-8 glyphs. It keeps code page codes and PC attributes, so
// that what it shows can be compared with the video memory, and which cells were written.
struct EmulatedTerminal {
    int rows, cols;
    std::vector<VideoCell> cells;
    std::vector<bool> written;
    int row = 0, col = 0;
    bool pending_wrap = false;
    uint8_t attr = 0x07;
    bool cursor_visible = true;
    int moves = 0;  // cursor movements

    explicit EmulatedTerminal(int rows_ = VIDEO_ROWS, int cols_ = VIDEO_COLUMNS)
        : rows(rows_), cols(cols_), cells(static_cast<std::size_t>(rows_ * cols_), VIDEO_BLANK),
          written(static_cast<std::size_t>(rows_ * cols_), false) {}
    VideoCell& at(int r, int c) { return cells[static_cast<std::size_t>(r * cols + c)]; }

    void sgr(int p) {
        static const int pc_of_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        if (p == 0) attr = 0x07;
        else if (p >= 30 && p <= 37) attr = uint8_t((attr & 0xF0) | pc_of_ansi[p - 30]);
        else if (p >= 90 && p <= 97) attr = uint8_t((attr & 0xF0) | 8 | pc_of_ansi[p - 90]);
        else if (p >= 40 && p <= 47) attr = uint8_t((attr & 0x8F) | pc_of_ansi[p - 40] << 4);
        else if (p == 5) attr |= 0x80;
        else if (p == 25) attr &= 0x7F;
        else ADD_FAILURE() << "unexpected SGR " << p;
    }

    void feed(const std::string& out) {
        std::size_t i = 0;
        while (i < out.size()) {
            uint8_t b = static_cast<uint8_t>(out[i]);
            if (b == 0x1B) {
                ASSERT_LT(i + 1, out.size());
                ASSERT_EQ(out[i + 1], '[');
                std::size_t j = i + 2;
                std::string params;
                while (j < out.size() && !(out[j] >= 0x40 && out[j] <= 0x7E)) params += out[j++];
                ASSERT_LT(j, out.size());
                control(params, out[j]);
                i = j + 1;
                continue;
            }
            if (b == '\r') {
                col = 0, pending_wrap = false, ++moves, ++i;
                continue;
            }
            if (b == '\n') {
                ASSERT_LT(row + 1, rows) << "a line feed would scroll";
                ++row, pending_wrap = false, ++moves, ++i;
                continue;
            }
            uint32_t ch = 0;
            int16_t n = utf8_decode_char(out.data() + i, out.data() + out.size(), &ch);
            ASSERT_GT(n, 0);
            put(ch);
            i += static_cast<std::size_t>(n);
        }
    }

    // As a terminal's grid: a mark joins the cell before the cursor, a two-cell character
    // takes two cells, and a write over half of one blanks its other half.
    void put(uint32_t ch) {
        if (ch >= 0x300 && cell_width(ch) == 0) {
            ASSERT_GT(col + (pending_wrap ? 1 : 0), 0) << "a mark with no cell before it";
            int at_col = pending_wrap ? col : col - 1;
            if (video_cell_continues(at(row, at_col))) --at_col;
            VideoCell& cell = at(row, at_col);
            cell = video_cell_make(video_char_join(video_cell_char(cell), ch), video_cell_attr(cell));
            if (at_col + 1 < cols && video_cell_continues(at(row, at_col + 1)))
                at(row, at_col + 1) = video_continuation(video_cell_char(cell), video_cell_attr(cell));
            return;
        }
        if (pending_wrap) {
            col = 0, pending_wrap = false;
            ASSERT_LT(row + 1, rows) << "writing would scroll";
            ++row;
        }
        ASSERT_LT(row, rows);
        ASSERT_LT(col, cols);
        const int width = ch >= 0x300 && cell_width(ch) == 2 ? 2 : 1;
        ASSERT_LE(col + width, cols) << "a two-cell character in the last column";
        if (col > 0 && video_cell_continues(at(row, col)))
            at(row, col - 1) = video_cell_make(' ', video_cell_attr(at(row, col - 1)));
        if (col + width < cols && video_cell_continues(at(row, col + width)))
            at(row, col + width) = video_cell_make(' ', video_cell_attr(at(row, col + width)));
        at(row, col) = video_cell_make(ch, attr);
        written[static_cast<std::size_t>(row * cols + col)] = true;
        if (width == 2) {
            at(row, col + 1) = video_continuation(ch, attr);
            written[static_cast<std::size_t>(row * cols + col + 1)] = true;
        }
        if (col + width == cols) pending_wrap = true;
        else col += width;
    }

    void control(const std::string& params, char final) {
        if (final == 'm') {
            if (params.empty()) return sgr(0);
            const char* p = params.c_str();
            while (*p) {
                sgr(std::atoi(p));
                p = std::strchr(p, ';');
                if (!p) break;
                ++p;
            }
            return;
        }
        if (params == "?25") {
            cursor_visible = final == 'h';
            return;
        }
        if (final == 'q') return;  // cursor shape
        int n = params.empty() ? 1 : std::atoi(params.c_str());
        ++moves;
        pending_wrap = false;
        if (final == 'C') col += n;
        else if (final == 'D') col -= n;
        else if (final == 'H') {
            row = params.empty() ? 0 : std::atoi(params.c_str()) - 1;
            const char* semi = std::strchr(params.c_str(), ';');
            col = semi ? std::atoi(semi + 1) - 1 : 0;
        } else {
            ADD_FAILURE() << "unexpected control " << params << final;
        }
        EXPECT_GE(row, 0);
        EXPECT_GE(col, 0);
        EXPECT_LT(col, cols);
    }
};

struct Screen {
    VideoMemory video;
    TerminalView view;
    OutputStyle style = {COLOR_ANSI, true, false};
    Screen(int16_t rows = VIDEO_ROWS, int16_t cols = VIDEO_COLUMNS) {
        video_reset(&video);
        view_reset(&view, rows, cols);
    }
    void write(int row, int col, VideoCell cell, int count = 1) {
        video_write(&video, uint8_t(row), uint8_t(col), cell, count);
        view_touch(&view, video_offset(uint8_t(row), uint8_t(col)), count);
    }
    std::string render() {
        std::string out;
        render_view(&view, &video, &style, &out);
        return out;
    }
};

// The text of an escape output with the control sequences taken out.
std::string glyphs_of(const std::string& out) {
    std::string text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\x1b') {
            while (i < out.size() && !(out[i] >= 0x40 && out[i] <= 0x7E && out[i] != '[')) ++i;
            continue;
        }
        text += out[i];
    }
    return text;
}

}  // namespace

TEST(CodePage, UnicodeGlyphs) {
    struct Row { uint8_t code; const char* utf8; };
    const Row rows[] = {
        {0x01, "\u263A"}, {0x02, "\u263B"}, {0x03, "\u2665"}, {0x0F, "\u263C"}, {0x18, "\u2191"},
        {0x1B, "\u2190"}, {0x7F, "\u2302"}, {0x80, "\u00C7"}, {0x82, "\u00E9"}, {0x9E, "\u20A7"},
        {0xB0, "\u2591"}, {0xB3, "\u2502"}, {0xBA, "\u2551"}, {0xC4, "\u2500"}, {0xC9, "\u2554"},
        {0xCD, "\u2550"}, {0xDA, "\u250C"}, {0xDB, "\u2588"}, {0xE1, "\u00DF"}, {0xE6, "\u00B5"},
        {0xF9, "\u2219"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"}, {0x00, " "},      {'A', "A"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        char out[UTF8_CHAR_MAX];
        int16_t n = utf8_encode_char(cp437_unicode[r.code], out);
        EXPECT_EQ(std::string(out, static_cast<std::size_t>(n)), r.utf8);
    }
}

// Every code but 0 (shown as a blank) has a glyph of its own, and typing it gives the code.
TEST(CodePage, EveryGlyphMapsBack) {
    const CodePage* cp437 = &code_pages[0];
    for (int code = 1; code < 256; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(code_page_byte(cp437, cp437_unicode[code]), code);
    }
    EXPECT_EQ(code_page_byte(cp437, ' '), 0x20);
    EXPECT_EQ(code_page_byte(cp437, 0x20AC), -1);  // euro sign
    EXPECT_EQ(code_page_byte(cp437, 0x01), -1);    // a control is not a glyph
}

TEST(CodePage, AsciiFallback) {
    const char* line_drawing = "\xB3\xB4\xB9\xBA\xBB\xBC\xBF\xC0\xC1\xC4\xC5\xC9\xCD\xCE\xD9\xDA";
    const char* expected = "|++|+++++-++-+++";
    for (int i = 0; line_drawing[i]; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(glyph_ascii(cp437_unicode[static_cast<uint8_t>(line_drawing[i])]), expected[i]);
    }
    EXPECT_EQ(glyph_ascii(cp437_unicode[0x41]), 'A');
    EXPECT_EQ(glyph_ascii(cp437_unicode[0x7E]), '~');
    EXPECT_EQ(glyph_ascii(cp437_unicode[0x00]), ' ');
    EXPECT_EQ(glyph_ascii(cp437_unicode[0xFF]), ' ');
    for (int code : {0x01, 0x1B, 0x7F, 0x82, 0xB0, 0xDB, 0xE1, 0xFE}) EXPECT_EQ(glyph_ascii(cp437_unicode[code]), '?');
}

TEST(Sgr, AttributeToColours) {
    struct Row { int shown; uint8_t attr; ColorMode mode; const char* sgr; };
    const Row rows[] = {
        {-1, 0x07, COLOR_ANSI, "\x1b[0;37;40m"},
        {-1, 0x1F, COLOR_ANSI, "\x1b[0;97;44m"},
        {-1, 0x4E, COLOR_ANSI, "\x1b[0;93;41m"},   // yellow (bright brown) on red
        {-1, 0x36, COLOR_ANSI, "\x1b[0;33;46m"},   // brown on cyan
        {-1, 0xD5, COLOR_ANSI, "\x1b[0;35;45;5m"}, // blinking
        {0x1F, 0x1E, COLOR_ANSI, "\x1b[93m"},      // only what changes
        {0x1F, 0x71, COLOR_ANSI, "\x1b[34;47m"},
        {0x9F, 0x1F, COLOR_ANSI, "\x1b[25m"},
        {0x17, 0x17, COLOR_ANSI, ""},
        {-1, 0x06, COLOR_TRUE, "\x1b[0;38;2;170;85;0;48;2;0;0;0m"},
        {-1, 0x9F, COLOR_TRUE, "\x1b[0;38;2;255;255;255;48;2;0;0;170;5m"},
        {0x07, 0x08, COLOR_TRUE, "\x1b[38;2;85;85;85m"},
        {-1, 0xFF, COLOR_TRUE, "\x1b[0;38;2;255;255;255;48;2;170;170;170;5m"},  // among the longest
        {0x00, 0xFF, COLOR_TRUE, "\x1b[38;2;255;255;255;48;2;170;170;170;5m"},
        {-1, 0x70, COLOR_NONE, "\x1b[0;7m"},       // black on white: reverse video
        {-1, 0x1F, COLOR_NONE, "\x1b[0;1m"},       // bright white on blue: bold
        {-1, 0x17, COLOR_NONE, "\x1b[0m"},
        {-1, 0x3E, COLOR_NONE, "\x1b[0;1m"},       // yellow is lighter than cyan
        {-1, 0x31, COLOR_NONE, "\x1b[0;7m"},       // cyan is lighter than blue
        {0x17, 0x70, COLOR_NONE, "\x1b[7m"},
        {0x70, 0x1E, COLOR_NONE, "\x1b[1;27m"},
        {0x17, 0x14, COLOR_NONE, ""},              // colour changes show nothing here
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.shown << " -> " << int(r.attr) << " mode " << r.mode);
        std::string out;
        append_sgr(&out, r.shown, r.attr, r.mode);
        EXPECT_EQ(out, r.sgr);
    }
}

TEST(CursorShape, FromLook) {
    struct Row { uint16_t look; CursorShape shape; };
    const Row rows[] = {
        {0x0607, CURSOR_UNDERLINE}, {0x0007, CURSOR_BLOCK}, {0x0307, CURSOR_BLOCK},
        {0x000D, CURSOR_BLOCK},     {0x0407, CURSOR_UNDERLINE}, {0x0006, CURSOR_UNDERLINE},
        {0x0100, CURSOR_HIDDEN},    {0x0700, CURSOR_HIDDEN},    {0x2607, CURSOR_HIDDEN},
        {0x2000, CURSOR_HIDDEN},    {0x0606, CURSOR_UNDERLINE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.look);
        EXPECT_EQ(cursor_shape(r.look), r.shape);
    }
}

TEST(RenderView, SameCellsTwiceSendNothingTheSecondTime) {
    Screen s;
    s.write(3, 10, video_cell_of_word(0x1FC9));
    s.write(3, 11, video_cell_of_word(0x1FCD), 20);
    std::string first = s.render();
    EXPECT_NE(first.find("\u2554\u2550\u2550"), std::string::npos);
    EXPECT_EQ(s.render(), "");
    // Writing the same cells again changes nothing the terminal shows.
    s.write(3, 11, video_cell_of_word(0x1FCD), 20);
    EXPECT_EQ(s.render(), "");
}

TEST(RenderView, OneChangedCellSendsOneCellAndAMove) {
    Screen s;
    s.render();
    s.video.row = 5, s.video.col = 11;  // where writing a cell leaves the cursor
    s.write(5, 10, video_cell_of_word(0x0758));
    EXPECT_EQ(s.render(), "\x1b[6;11HX");
    s.write(5, 10, video_cell_of_word(0x1F59));
    EXPECT_EQ(s.render(), "\x1b[D\x1b[97;44mY");
    s.video.row = 0, s.video.col = 0;
    s.write(24, 79, video_cell_of_word(0x1F5A));
    EXPECT_EQ(s.render(), "\x1b[25;80HZ\x1b[H");
}

TEST(RenderView, ShortGapsAreWrittenOverNotJumped) {
    Screen s;
    s.render();
    s.video.row = 3, s.video.col = 13;
    s.write(3, 10, video_cell_of_word(0x0758));
    s.write(3, 12, video_cell_of_word(0x0759));
    EXPECT_EQ(s.render(), "\x1b[4;11HX Y");
    s.write(3, 0, video_cell_of_word(0x0741));
    s.write(3, 40, video_cell_of_word(0x0742));
    EXPECT_EQ(s.render(), "\rA\x1b[39CB\x1b[28D");
}

// A cell holds any character, not only code page 437's: a UTF-8 terminal gets it as its
// UTF-8 (Zhe, the euro sign, a box corner), a terminal without UTF-8 its stand-in. One that
// one cell cannot hold (an ideograph, a combining accent, a control) goes out as U+FFFD, and
// the cell keeps it.
TEST(RenderView, CellsHoldAnyCharacter) {
    const uint32_t chars[] = {0x0416, 0x20AC, 0x2554, 'a', 0x4E2D, 0x0301, 0x85, 'b'};
    for (bool utf8 : {true, false}) {
        Screen s;
        s.style.utf8 = utf8;
        for (int i = 0; i < 8; ++i) s.write(0, i, video_cell_make(chars[i], 0x07));
        std::string text = glyphs_of(s.render());
        const std::string want = utf8 ? "\u0416\u20AC\u2554a\uFFFD\uFFFD\uFFFDb" : "??+a???b";
        EXPECT_EQ(text.substr(0, want.size()), want) << utf8;
        EXPECT_EQ(video_read(&s.video, 0, 4), video_cell_make(0x4E2D, 0x07));
    }
}

TEST(RenderView, BlanksKeepTheColourWhenOnlyTheForegroundDiffers) {
    Screen s;
    s.write(0, 0, video_cell_of_word(0x1F41));
    s.write(0, 1, video_cell_of_word(0x1720), 5);  // blanks in another foreground on the same background
    s.write(0, 6, video_cell_of_word(0x1F42));
    std::string out = s.render();
    EXPECT_NE(out.find("\x1b[0;97;44mA     B"), std::string::npos) << out;
}

// Too small for the screen: the notice once, whatever the system writes, until a resize.
TEST(RenderView, SmallTerminalShowsTheNotice) {
    struct Row { int16_t rows, cols; const char* notice; };
    const Row rows[] = {
        {20, 70, "menurun needs 80 x 25; this terminal is 70 x 20"},
        {24, 80, "menurun needs 80 x 25; this terminal is 80 x 24"},
        {40, 79, "menurun needs 80 x 25; this terminal is 79 x 40"},
        {5, 20, "menurun needs 80 x 2"},  // cut to the terminal's width
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.notice);
        Screen s(r.rows, r.cols);
        s.write(0, 0, video_cell_of_word(0x1F41));
        EXPECT_EQ(s.render(), std::string("\x1b[0m\x1b[H\x1b[2J\x1b[?25l") + r.notice);
        s.write(2, 5, video_cell_of_word(0x1F42));
        s.video.row = 3;
        EXPECT_EQ(s.render(), "");
        // Large enough again: the whole screen is drawn.
        view_reset(&s.view, 25, 80);
        EmulatedTerminal term;
        term.feed(s.render());
        EXPECT_EQ(term.at(0, 0), video_cell_of_word(0x1F41));
        EXPECT_EQ(term.at(2, 5), video_cell_of_word(0x1F42));
    }
}

// In a larger terminal the screen stands at its top left, and nothing is written beside or
// below it.
TEST(RenderView, LargeTerminalShowsTheScreenAtItsTopLeft) {
    struct Row { int16_t rows, cols; };
    const Row rows[] = {{40, 120}, {25, 81}, {26, 80}, {27, 83}, {25, 80}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.cols << " x " << r.rows);
        Screen s(r.rows, r.cols);
        EmulatedTerminal term(r.rows, r.cols);
        s.write(0, 0, video_cell_of_word(0x1F41));
        s.write(24, 79, video_cell_of_word(0x1F5A));
        s.write(10, 0, video_cell_of_word(0x1F43), 160);  // two whole rows, the second from its first column
        s.video.row = 11, s.video.col = 0;
        term.feed(s.render());
        ASSERT_FALSE(testing::Test::HasFailure());
        EXPECT_EQ(term.at(0, 0), video_cell_of_word(0x1F41));
        EXPECT_EQ(term.at(24, 79), video_cell_of_word(0x1F5A));
        EXPECT_EQ(term.at(11, 0), video_cell_of_word(0x1F43));
        EXPECT_EQ(term.row, 11);
        EXPECT_EQ(term.col, 0);
        for (int row = 0; row < r.rows; ++row)
            for (int col = 0; col < r.cols; ++col) {
                if (row >= 25 || col >= 80) {
                    ASSERT_FALSE(term.written[static_cast<std::size_t>(row * r.cols + col)]) << row << "," << col;
                }
            }
        // Moves within the screen land on the screen's cells.
        s.write(11, 0, video_cell_of_word(0x1F44));
        s.write(11, 5, video_cell_of_word(0x1F45));
        term.feed(s.render());
        EXPECT_EQ(term.at(11, 0), video_cell_of_word(0x1F44));
        EXPECT_EQ(term.at(11, 5), video_cell_of_word(0x1F45));
    }
}

// The Linux console has no DECSCUSR: it would show the sequence's final letter.
TEST(RenderView, LinuxConsoleGetsItsOwnCursorShapes) {
    Screen s;
    s.style.linux_console = true;
    std::string out = s.render();
    EXPECT_NE(out.find("\x1b[?2c"), std::string::npos);
    EXPECT_EQ(out.find(" q"), std::string::npos);
    s.video.look = 0x0007;
    EXPECT_EQ(s.render(), "\x1b[?6c");
}

TEST(RenderView, CursorFollowsTheVideoCursorAndItsLook) {
    Screen s;
    s.render();
    s.video.row = 7, s.video.col = 20;
    s.video.look = 0x0100;  // hidden, but still placed for screen readers
    EXPECT_EQ(s.render(), "\x1b[?25l\x1b[8;21H");
    s.video.look = 0x0007;
    EXPECT_EQ(s.render(), "\x1b[1 q\x1b[?25h");
    s.video.look = 0x0607;
    EXPECT_EQ(s.render(), "\x1b[3 q");
    s.video.row = 25;  // below the screen: hidden, left where it was
    EXPECT_EQ(s.render(), "\x1b[?25l");
}

// After foreign output only the cells that the system writes are sent, changed or not.
TEST(RenderView, ForgottenViewSendsOnlyTouchedCells) {
    Screen s;
    s.write(1, 1, video_cell_of_word(0x0741));
    s.render();
    view_forget(&s.view);
    s.video.row = 1, s.video.col = 2;
    std::string out = s.render();
    EXPECT_EQ(glyphs_of(out), "");
    // The cursor is placed in full: its place and look are not known.
    EXPECT_EQ(out, "\x1b[2;3H\x1b[3 q\x1b[?25h");
    s.write(1, 1, video_cell_of_word(0x0741));
    EXPECT_EQ(s.render(), "\x1b[D\x1b[0;37;40mA");
}

// A random mix of writes, forgetting and redrawing: the terminal always ends up showing
// exactly what the video memory holds where the system wrote since it last forgot.
TEST(RenderView, TerminalShowsTheVideoMemory) {
    std::mt19937 random(12345);
    struct Size { int16_t rows, cols; };
    for (Size size : {Size{25, 80}, Size{25, 100}, Size{31, 81}, Size{25, 80}}) {
        SCOPED_TRACE(testing::Message() << size.cols << " x " << size.rows);
        Screen s(size.rows, size.cols);
        auto term = std::make_unique<EmulatedTerminal>(size.rows, size.cols);
        const int top = 0, left = 0;  // the screen stands at the terminal's top left
        term->feed(s.render());
        bool must_match[SCREEN_CELLS];
        for (bool& m : must_match) m = true;
        for (int round = 0; round < 600; ++round) {
            if (round % 7 == 6) {
                // A command wrote over the screen and left the cursor and colours anywhere.
                view_forget(&s.view);
                for (int i = 0; i < SCREEN_CELLS; ++i) {
                    term->at(top + i / 80, left + i % 80) = video_cell_of_word(uint16_t(0x4E00 | ('a' + i % 26)));
                    must_match[i] = false;
                }
                term->row = 12, term->col = 33, term->attr = 0x4E;
            }
            int writes = 1 + static_cast<int>(random() % 12);
            for (int w = 0; w < writes; ++w) {
                int row = static_cast<int>(random() % 25), col = static_cast<int>(random() % 80);
                // Few attributes and glyphs, as in menus, so that runs and gaps occur;
                // now and then any cell at all.
                const uint16_t attrs[] = {0x1F00, 0x1700, 0x7000, 0x9E00};
                const uint8_t glyphs[] = {' ', 'x', 0xC4, 0x00, 0xFF, 'Q'};
                VideoCell cell = video_cell_of_word(uint16_t(attrs[random() % 4] | glyphs[random() % 6]));
                if (random() % 8 == 0) cell = video_cell_of_word(static_cast<uint16_t>(random() % 0x10000));
                int count = 1 + static_cast<int>(random() % 30);
                s.write(row, col, cell, count);
                for (int i = row * 80 + col; i < row * 80 + col + count && i < SCREEN_CELLS; ++i) must_match[i] = true;
            }
            s.video.row = static_cast<uint8_t>(random() % 26);
            s.video.col = static_cast<uint8_t>(random() % 80);
            term->feed(s.render());
            ASSERT_FALSE(testing::Test::HasFailure());
            for (int i = 0; i < SCREEN_CELLS; ++i) {
                VideoCell shown = term->at(top + i / 80, left + i % 80);
                if (!must_match[i]) {  // what the command left stays
                    ASSERT_EQ(shown, video_cell_of_word(uint16_t(0x4E00 | ('a' + i % 26)))) << "cell " << i;
                    continue;
                }
                VideoCell want = s.video.cells[i];
                auto blank = [](VideoCell cell) {
                    uint32_t ch = video_cell_char(cell);
                    return ch == 0 || ch == ' ' || ch == 0xA0;
                };
                if (blank(want)) {  // of a blank only the background shows
                    ASSERT_TRUE(blank(shown)) << "cell " << i;
                    ASSERT_EQ(video_cell_attr(shown) & 0x70, video_cell_attr(want) & 0x70) << "cell " << i;
                } else {
                    ASSERT_EQ(shown, want) << "cell " << i;
                }
            }
            if (s.video.row < 25) {
                ASSERT_EQ(term->row, top + s.video.row);
                ASSERT_EQ(term->col, left + s.video.col);
            }
        }
        for (int row = 0; row < size.rows; ++row)
            for (int col = 0; col < size.cols; ++col)
                if (row < top || row >= top + 25 || col < left || col >= left + 80) {
                    ASSERT_FALSE(term->written[static_cast<std::size_t>(row * size.cols + col)]) << row << "," << col;
                }
    }
}

// Two-cell characters and marks reach a terminal as its grid holds them: a character once
// for its two cells with the cursor two cells on after it, a mark after its character, and
// a write over half of one shows as the video memory's blank of its other half.
TEST(RenderView, TwoCellCharactersAndMarksAsTheGridHoldsThem) {
    Screen s;
    EmulatedTerminal term;
    term.feed(s.render());
    auto wide = [&](int row, int col, uint32_t ch) {
        s.write(row, col, video_cell_make(ch, 0x07));
        s.write(row, col + 1, video_continuation(ch, 0x07));
    };
    const uint32_t thai = video_char_join(0xE2A, 0xE31);
    for (int round = 0; round < 3; ++round) {
        wide(0, 0, 0x65E5);
        wide(0, 2, 0x672C);
        s.write(0, 4, video_cell_make('x', 0x07));
        s.write(0, 5, video_cell_make(thai, 0x07));
        wide(0, 6, 0x8A9E);
        wide(1, 78, 0x4E2D);
        if (round == 1) s.write(0, 3, video_cell_make('|', 0x70));  // the right half of 本
        if (round == 2) s.write(0, 6, video_cell_make('|', 0x70));  // the left half of 語
        term.feed(s.render());
        ASSERT_FALSE(testing::Test::HasFailure());
        for (int i = 0; i < 2 * VIDEO_COLUMNS; ++i) EXPECT_EQ(term.at(i / 80, i % 80), s.video.cells[i]) << round << " " << i;
    }
    // The cursor after a two-cell character: the next cell is written without a move.
    Screen t;
    t.write(5, 10, video_cell_make(0x4E2D, 0x07));
    t.write(5, 11, video_continuation(0x4E2D, 0x07));
    t.write(5, 12, video_cell_make('a', 0x07));
    EXPECT_NE(t.render().find("\xE4\xB8\xAD" "a"), std::string::npos);
}
