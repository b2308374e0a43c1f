/*
 * Runs open_window and close_window against an in-memory console and checks the cells, the cursor
 * and the menu's saved state. WindowScreen fills the screen with a known pattern, sets a
 * recognisable cursor and builds the menu. The tests then open and close that menu, comparing the
 * screen with snapshots or expected text. Screen and allocation limits are shared through the
 * installed console and the memory hooks, so entries must be added before a limit is set.
 */
#include "screen/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/test_console.h"
#include "program/observers.h"
#include "records/menu.h"
#include "video/message.h"
#include "video/video.h"

namespace {

std::vector<VideoCell> snapshot(const MemoryConsole& con) {
    return std::vector<VideoCell>(con.video.cells, con.video.cells + VIDEO_CELLS);
}

// Members are built in declaration order: ic must precede con, which refers into it.
struct WindowScreen {
    InstalledConsole ic;
    MemoryConsole& con = ic.con;
    std::unique_ptr<Menu> menu = alloc_record<Menu>();
    WindowScreen(int16_t row, int16_t col, int16_t width, int16_t height, const char* name) {
        menu->row = row;
        menu->col = col;
        menu->width = width;
        menu->height = height;
        menu->attr = 0x1E;
        std::strcpy(menu->title, name);
        // Each row holds the same letters, repeating every 26 columns: column 4 is 'e', column 10
        // 'k', column 13 'n'. A cell's letter thus tells which column it was restored from.
        for (int i = 0; i < VIDEO_CELLS; ++i) con.video.cells[i] = video_cell_of_word(uint16_t(0x0700 | ('a' + i % 80 % 26)));
        con.video.look = 0x0D0E;
        con.video.row = 22;
        con.video.col = 40;
    }
    // The body runs before the members go, so the menu's contents are released while the console
    // and the record still exist.
    ~WindowScreen() { release_menu(menu.get()); }
    // row and col are screen positions, not offsets in the window: for a window at (2, 5) the
    // first cell inside the frame is (3, 6).
    void add_label(int16_t row, int16_t col, const char* text) {
        MenuItem* item = append_item(menu.get());
        item->flags = ITEM_RETURN;
        item->row = row;
        item->col = col;
        item->text = alloc_text(std::strlen(text) + 1);
        std::strcpy(item->text.get(), text);
    }
    void expect_cursor_as_at_start() const {
        EXPECT_EQ(con.video.look, 0x0D0E);
        EXPECT_EQ(con.video.row, 22);
        EXPECT_EQ(con.video.col, 40);
    }
};

}  // namespace

TEST(OpenWindow, DrawsFrameEntriesAndPutsTheCursorBack) {
    WindowScreen w(2, 5, 8, 4, "");
    w.add_label(3, 6, "&Go");
    w.menu->border = 2;
    EXPECT_EQ(open_window(w.menu.get()), 0);
    // The block read is one column wider than the window on both sides and one row longer, so
    // drawing outside columns 5-12 or below row 5 would show.
    EXPECT_EQ(utf8_text(w.con.text(2, 4, 5, 10)),
              "e┌──────┐n\n"
              "e║Go    ║n\n"
              "e║      ║n\n"
              "e└──────┘n\n"
              "efghijklmn");
    EXPECT_EQ(w.con.attrs(3, 5, 1, 8), "1E161E1E1E1E1E1E");
    w.expect_cursor_as_at_start();
    EXPECT_EQ(w.menu->cursor.look, 0x0D0E);
    EXPECT_EQ(w.menu->cursor.row, 22);
    EXPECT_EQ(w.menu->cursor.col, 40);
    EXPECT_EQ(w.menu->screen.row, 2);
    EXPECT_EQ(w.menu->screen.col, 5);
    EXPECT_EQ(w.menu->screen.width, 8);
    EXPECT_EQ(w.menu->screen.height, 4);
}

// Kept outside the test because record_look receives only the message text and has no other way to
// hand back what it saw.
std::vector<VideoCell> looks_seen;
void record_look(const char*) { looks_seen.push_back(static_cast<MemoryConsole*>(console())->video.look); }

// The cursor is hidden while the entries are drawn: a text entry that finds no memory for
// its value reports it, and the report sees the cursor as it is during drawing.
TEST(OpenWindow, HidesTheCursorWhileDrawing) {
    WindowScreen w(2, 5, 8, 4, "");
    MenuItem* item = append_item(w.menu.get());
    item->flags = ITEM_DECORATION;
    item->kind = KIND_TEXT;
    looks_seen.clear();
    {
        ObserverGuard sink(&Observers::message_sink, record_look);
        // At four bytes a cell, 8 x 4 cells take 128 bytes.
        mem_set_largest_block(150);  // the save buffer fits, the 200-byte value buffer does not
        EXPECT_EQ(open_window(w.menu.get()), 0);
    }
    ASSERT_EQ(looks_seen.size(), 1u);
    EXPECT_EQ(looks_seen[0], HIDDEN_LOOK);
    w.expect_cursor_as_at_start();
}

// What lay under the window comes back after close, even after something wrote over the
// window between a close and a reopen; the reopened window is not saved again.
TEST(OpenWindow, CloseAndReopenRestoreWhatWasFirstUnder) {
    WindowScreen w(5, 10, 12, 5, "Main");
    w.add_label(6, 11, "One");
    const std::vector<VideoCell> before = snapshot(w.con);
    ASSERT_EQ(open_window(w.menu.get()), 0);
    const std::vector<VideoCell> opened = snapshot(w.con);
    EXPECT_FALSE(opened == before);

    EXPECT_EQ(close_window(w.menu.get()), 0);
    EXPECT_TRUE(snapshot(w.con) == before);
    w.expect_cursor_as_at_start();

    // The 14 characters cover columns 8-21, while the window covers 10-21, so only "co" lands
    // outside it.
    scr_write_string(6, 8, "command output", 0x0700);
    scr_move_cursor(9, 9);
    w.con.video.look = 0x0607;
    ASSERT_EQ(open_window(w.menu.get()), 0);
    std::vector<VideoCell> reopened = snapshot(w.con);
    // Compares the window's top row only, columns 10-21, title included.
    EXPECT_TRUE(std::equal(reopened.begin() + 5 * 80 + 10, reopened.begin() + 5 * 80 + 22,
                           opened.begin() + 5 * 80 + 10));
    w.expect_cursor_as_at_start();  // the cursor of the first opening

    // Inside the window everything is back; the two cells of output left of it stay.
    EXPECT_EQ(close_window(w.menu.get()), 0);
    EXPECT_EQ(w.con.text(6, 8, 1, 14), "coklmnopqrstuv");
    std::vector<VideoCell> after = snapshot(w.con);
    after[6 * 80 + 8] = before[6 * 80 + 8];
    after[6 * 80 + 9] = before[6 * 80 + 9];
    EXPECT_TRUE(after == before);
    w.expect_cursor_as_at_start();
}

TEST(OpenWindow, TitlePlacementByIntegerHalves) {
    struct Row {
        int16_t col, width;
        const char* name;
        int first;
    };
    // first is col + width / 2 - length / 2, each half cut to an integer: "Setup" gives 10 + 10 -
    // 2 = 18, and "LongTitle" 30 + 1 - 4 = 27, left of its window.
    const Row rows[] = {
        {10, 20, "Main", 18},  {10, 20, "Setup", 18}, {0, 7, "ab", 2},
        {30, 3, "LongTitle", 27},  // past the corners
        {72, 10, "Options", 74},   // past column 79, on the next row
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        WindowScreen w(1, r.col, r.width, 3, r.name);
        ASSERT_EQ(open_window(w.menu.get()), 0);
        const int n = int(std::strlen(r.name));
        std::string shown;
        // Cells are read in linear order, so the last letter of "Options", at column 80, is found
        // at row 2, column 0.
        for (int i = 0; i < n; ++i) shown += char(video_cell_byte(w.con.video.cells[80 + r.first + i]));
        EXPECT_EQ(shown, r.name);
        EXPECT_EQ(video_cell_attr(w.con.video.cells[80 + r.first]), 0x1E);
        EXPECT_NE(video_cell_byte(w.con.video.cells[80 + r.first - 1]), r.name[0]);
    }
}

TEST(OpenWindow, EmptyNameLeavesTheTopEdge) {
    WindowScreen w(0, 0, 6, 3, "");
    ASSERT_EQ(open_window(w.menu.get()), 0);
    EXPECT_EQ(utf8_text(w.con.text(0, 0, 1, 6)), "╔════╗");
}

TEST(OpenWindow, NoMemoryForTheSaveBuffer) {
    WindowScreen w(3, 3, 30, 10, "Big");
    const std::vector<VideoCell> before = snapshot(w.con);
    std::string seen;
    uint16_t look_seen = 0;
    // The message is on screen only until its key is read, so its text and the cursor look are
    // captured during the wait.
    w.con.on_key_wait = [&](MemoryConsole& c) {
        seen = c.text(11, 11, 1, 36);
        look_seen = c.video.look;
    };
    w.con.push_key(KEY_ENTER);
    // The message window saves 3 x 44 = 132 cells against 300 for the menu.
    mem_set_largest_block(1000);  // the 1200 bytes of the window fail, the message fits
    EXPECT_EQ(open_window(w.menu.get()), -1);
    EXPECT_EQ(seen, "warning: no memory for screen buffer");
    // The save buffer is requested before the cursor is hidden, so a failure leaves the look
    // unchanged.
    EXPECT_EQ(look_seen, 0x0D0E);
    EXPECT_TRUE(snapshot(w.con) == before);
    EXPECT_EQ(w.menu->screen.buffer, nullptr);
    w.expect_cursor_as_at_start();
}

// Never opened: nothing is restored, only the cursor record (all zero) is applied.
TEST(CloseWindow, NeverOpenedOnlyRestoresTheCursor) {
    WindowScreen w(3, 3, 10, 4, "M");
    const std::vector<VideoCell> before = snapshot(w.con);
    EXPECT_EQ(close_window(w.menu.get()), 0);
    EXPECT_TRUE(snapshot(w.con) == before);
    EXPECT_EQ(w.con.video.look, 0);
    EXPECT_EQ(w.con.video.row, 0);
    EXPECT_EQ(w.con.video.col, 0);
}

// save_cells asks for one cell here, giving the non-null buffer that open_window takes as the mark
// of a saved window.
TEST(OpenWindow, WindowWithoutAreaStillOpens) {
    WindowScreen w(3, 3, 0, 0, "");
    EXPECT_EQ(open_window(w.menu.get()), 0);
    EXPECT_NE(w.menu->screen.buffer, nullptr);
    EXPECT_EQ(close_window(w.menu.get()), 0);
}
