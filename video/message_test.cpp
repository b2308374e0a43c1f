#include "video/message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/test_console.h"
#include "program/observers.h"
#include "video/video.h"

namespace {

std::vector<VideoCell> snapshot(const MemoryConsole& con) {
    return std::vector<VideoCell>(con.video.cells, con.video.cells + VIDEO_CELLS);
}

// A screen that is not blank, so that restoring shows.
void paint(MemoryConsole& con) {
    for (int i = 0; i < VIDEO_CELLS; ++i) con.video.cells[i] = video_cell_of_word(uint16_t(0x1E00 | ('a' + i % 80 % 26)));
    con.video.look = 0x0D0E;
    con.video.row = 4;
    con.video.col = 9;
}

std::vector<std::string> sunk;
void sink(const char* text) { sunk.emplace_back(text); }

struct SinkGuard {
    SinkGuard() { sunk.clear(); }
    ObserverGuard guard{&Observers::message_sink, sink};
};

}  // namespace

// A 20-character text: frame from column 10 to 37 on rows 10-12, text in columns 11-30,
// six blanks before the right edge, all in attribute 07.
TEST(ShowMessage, WindowGeometryWhileWaiting) {
    InstalledConsole ic;
    MemoryConsole& con = ic.con;
    paint(con);
    std::string seen_text, seen_attrs;
    int waits = 0;
    con.on_key_wait = [&](MemoryConsole& c) {
        ++waits;
        seen_text = c.text(9, 9, 5, 30);
        seen_attrs = c.attrs(10, 10, 3, 28);
    };
    con.push_key('x');
    show_message("twenty characters ok");
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(utf8_text(seen_text), "jklmnopqrstuvwxyzabcdefghijklm\n"
                                    "j╔══════════════════════════╗m\n"
                                    "j║twenty characters ok      ║m\n"
                                    "j╚══════════════════════════╝m\n"
                                    "jklmnopqrstuvwxyzabcdefghijklm");
    std::string expected_attrs;
    for (int r = 0; r < 3; ++r) {
        if (r) expected_attrs += '\n';
        for (int c = 0; c < 28; ++c) expected_attrs += "07";
    }
    EXPECT_EQ(seen_attrs, expected_attrs);
}

// After the key the whole video memory, the cursor and its look are as before, and the key
// that closed the window is gone; a window reaching past column 79 changes nothing here.
TEST(ShowMessage, RestoresCellsAndCursorAndConsumesTheKey) {
    // 238 characters take the window to column 255, the last that the column byte reaches.
    const std::size_t lengths[] = {0, 1, 20, 70, 238};
    for (std::size_t n : lengths) {
        SCOPED_TRACE(n);
        InstalledConsole ic;
        MemoryConsole& con = ic.con;
        paint(con);
        const std::vector<VideoCell> before = snapshot(con);
        bool changed = false;
        con.on_key_wait = [&](MemoryConsole& c) { changed = snapshot(c) != before; };
        con.push_keys({KEY_ENTER, KEY_DOWN});
        show_message(std::string(n, 'm').c_str());
        EXPECT_TRUE(changed);
        EXPECT_TRUE(snapshot(con) == before);
        EXPECT_EQ(con.video.look, 0x0D0E);
        EXPECT_EQ(con.video.row, 4);
        EXPECT_EQ(con.video.col, 9);
        ASSERT_EQ(con.keys_left(), 1u);
        EXPECT_EQ(con.keys.front(), KEY_DOWN);
    }
}

// A text longer than a row (62 characters) is folded at blanks, the blanks at a fold
// dropped and a word longer than a row cut at its end, into a window as wide as its
// longest row and eight columns more and as high as its rows and two more: at most 13
// rows, down to the screen's bottom row, the last ending in "..." when the text goes on.
// Nothing outside the window changes, and the key puts everything back.
TEST(ShowMessage, LongTextFoldsWithinTheScreen) {
    std::string words;  // six words fill a row: 59 characters
    for (int i = 0; i < 100; ++i) words += i ? " abcdefghi" : "abcdefghi";
    const std::string row_of_words = words.substr(0, 59);
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::string> rows;
    };
    const Row rows[] = {
        {"a full row", std::string(62, 'a'), {std::string(62, 'a')}},
        {"one past a row", std::string(63, 'w'), {std::string(62, 'w'), "w"}},
        {"the last blank within the row", std::string(60, 'x') + " yy zz", {std::string(60, 'x'), "yy zz"}},
        {"a blank just after the row", std::string(62, 'x') + " y", {std::string(62, 'x'), "y"}},
        {"blanks at the fold", std::string(58, 'x') + "   " + std::string(10, 'y'), {std::string(58, 'x'), std::string(10, 'y')}},
        {"more than the screen holds", words, {}},
        {"a word past the screen", std::string(13 * 62 + 1, 'z'), {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<std::string> want = r.rows;
        if (r.text == words) {
            want.assign(12, row_of_words);
            want.push_back(row_of_words + "...");
        } else if (want.empty()) {
            want.assign(12, std::string(62, 'z'));
            want.push_back(std::string(59, 'z') + "...");
        }
        std::size_t longest = 0;
        for (const std::string& w : want) longest = std::max(longest, w.size());
        const int width = static_cast<int>(longest) + 8, height = static_cast<int>(want.size()) + 2;

        InstalledConsole ic;
        MemoryConsole& con = ic.con;
        paint(con);
        const std::vector<VideoCell> before = snapshot(con);
        std::vector<std::string> seen;
        bool outside_kept = true;
        con.on_key_wait = [&](MemoryConsole& c) {
            for (int row = 0; row < height; ++row) seen.push_back(c.text(10 + row, 10, 1, width));
            for (int i = 0; i < VIDEO_CELLS; ++i) {
                int row = i / 80, col = i % 80;
                bool inside = row >= 10 && row < 10 + height && col >= 10 && col < 10 + width;
                if (!inside && c.video.cells[i] != before[std::size_t(i)]) outside_kept = false;
            }
        };
        con.push_key(KEY_ENTER);
        show_message(r.text.c_str());
        ASSERT_EQ(seen.size(), std::size_t(height));
        std::string edge;
        for (int i = 2; i < width; ++i) edge += "═";
        EXPECT_EQ(utf8_text(seen[0]), "╔" + edge + "╗");
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(utf8_text(seen[i + 1]), "║" + want[i] + std::string(longest - want[i].size() + 6, ' ') + "║") << i;
        EXPECT_EQ(utf8_text(seen.back()), "╚" + edge + "╝");
        EXPECT_TRUE(outside_kept);
        EXPECT_LE(10 + width, 80);
        EXPECT_LE(10 + height, 25);
        EXPECT_TRUE(snapshot(con) == before);
    }
}

// Rows are counted in characters: 62 Cyrillic letters (124 bytes) fill one row, the 63rd
// starts the next, and a fold never parts a character.
TEST(ShowMessage, RowsCountCharactersNotBytes) {
    std::string zhe;  // Ж
    for (int i = 0; i < 62; ++i) zhe += "\xD0\x96";
    struct Row { std::string text; int rows; int width; };
    const Row rows[] = {{zhe, 1, 70}, {zhe + "\xD0\x96", 2, 70}, {"\xE2\x82\xAC " + zhe, 2, 70}, {"\xD0\x96\xD0\x96", 1, 10}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        InstalledConsole ic;
        MemoryConsole& con = ic.con;
        int seen_rows = 0, seen_width = 0;
        uint32_t last = 0;
        con.on_key_wait = [&](MemoryConsole& c) {
            while (video_cell_char(c.cell(10, 10 + seen_width)) != 0x2557) ++seen_width;  // ╗
            ++seen_width;
            while (video_cell_char(c.cell(11 + seen_rows, 10)) == 0x2551) ++seen_rows;    // ║
            last = video_cell_char(c.cell(10 + seen_rows, 11));
        };
        con.push_key(KEY_ENTER);
        show_message(r.text.c_str());
        EXPECT_EQ(seen_rows, r.rows);
        EXPECT_EQ(seen_width, r.width);
        EXPECT_EQ(last, 0x416u);  // the last row starts with a whole Ж
    }
}

// Tabs and newlines are blanked by show_messagef only.
TEST(ShowMessage, ControlsBlankedOnlyWhenFormatted) {
    InstalledConsole ic;
    MemoryConsole& con = ic.con;
    std::vector<std::string> lines;
    con.on_key_wait = [&](MemoryConsole& c) { lines.push_back(c.text(11, 11, 1, 5)); };
    con.push_keys({'a', 'b'});
    show_messagef("%s: %s", "a\tb", "c\nd");
    show_message("a\tb\nc");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "a b: ");
    EXPECT_EQ(lines[1], "a\tb\nc");
}

TEST(ShowMessage, FormattedLineIsCutAt511) {
    InstalledConsole ic;
    SinkGuard guard;
    const std::string long_arg(600, 'q');
    show_messagef("error: %s", long_arg.c_str());
    show_messagef("%c in %s: %s", 'x', "menu", "text");
    ASSERT_EQ(sunk.size(), 2u);
    EXPECT_EQ(sunk[0], "error: " + std::string(504, 'q'));
    EXPECT_EQ(sunk[1], "x in menu: text");
}

TEST(ShowMessage, SinkTakesTheTextInsteadOfAWindow) {
    InstalledConsole ic;
    MemoryConsole& con = ic.con;
    SinkGuard guard;
    paint(con);
    const std::vector<VideoCell> before = snapshot(con);
    con.push_key('k');
    show_message("warning: no memory for item");
    show_messagef("error: %s\t%s", "one", "two");
    ASSERT_EQ(sunk.size(), 2u);
    EXPECT_EQ(sunk[0], "warning: no memory for item");
    EXPECT_EQ(sunk[1], "error: one two");
    EXPECT_TRUE(snapshot(con) == before);
    EXPECT_EQ(con.keys_left(), 1u);
    EXPECT_TRUE(con.stream_text[STREAM_ERR].empty());
}

// Without memory the text goes to standard error without a newline, no key is awaited and
// the screen and cursor stay as they were.
TEST(ShowMessage, WithoutMemoryWritesToStandardError) {
    struct Row {
        const char* name;
        void (*arrange)();
        bool formatted;
        const char* expected;
    };
    const Row rows[] = {
        {"cells fail", [] { mem_fail_nth(1); }, false, "error: a\tb"},
        {"small largest block", [] { mem_set_largest_block(8); }, false, "error: a\tb"},
        {"format buffer fails", [] { mem_fail_nth(1); }, true, "error: a\tb"},
        {"cells of formatted line fail", [] { mem_fail_nth(2); }, true, "error: a b"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        InstalledConsole ic;
        MemoryConsole& con = ic.con;
        paint(con);
        const std::vector<VideoCell> before = snapshot(con);
        con.push_key('k');
        r.arrange();
        if (r.formatted) show_messagef("error: %s", "a\tb");
        else show_message("error: a\tb");
        EXPECT_EQ(con.stream_text[STREAM_ERR], r.expected);
        EXPECT_TRUE(snapshot(con) == before);
        EXPECT_EQ(con.video.row, 4);
        EXPECT_EQ(con.video.col, 9);
        EXPECT_EQ(con.video.look, 0x0D0E);
        EXPECT_EQ(con.keys_left(), 1u);
    }
}

TEST(BlankControls, ReplacesTabsAndNewlinesInPlace) {
    char text[] = "\ta\nb\r\v c\t";
    blank_controls(text);
    EXPECT_STREQ(text, " a b\r\v c ");
    char empty[] = "";
    blank_controls(empty);
    EXPECT_STREQ(empty, "");
}
