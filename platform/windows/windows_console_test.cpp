// The Windows console on a real console (Windows, or Wine in a terminal): it takes a screen
// buffer of its own, writes the cells and the cursor there, reads back what a command left,
// and gives the caller's buffer back, after which nothing refers to it. Without a console
// (a test run whose standard streams are files) the tests are skipped.
#include "platform/windows/windows_console.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "console/video_memory.h"
#include "console/windows_console_map.h"

namespace {

bool have_console() {
    HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    bool is_console = input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode);
    if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
    return is_console;
}

// The console's active screen buffer, opened anew, and one cell of it.
struct ActiveBuffer {
    HANDLE handle;
    ActiveBuffer()
        : handle(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr)) {}
    ~ActiveBuffer() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
    ActiveBuffer(const ActiveBuffer&) = delete;
    ActiveBuffer& operator=(const ActiveBuffer&) = delete;
    CHAR_INFO cell(int row, int col) const {
        CHAR_INFO info = {};
        SMALL_RECT area = {static_cast<SHORT>(col), static_cast<SHORT>(row), static_cast<SHORT>(col),
                           static_cast<SHORT>(row)};
        ReadConsoleOutputW(handle, &info, COORD{1, 1}, COORD{0, 0}, &area);
        return info;
    }
};

class WindowsConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have_console()) GTEST_SKIP() << "no console";
    }
};

TEST_F(WindowsConsoleTest, StartsOnABufferOfItsOwnAndRestoresTheCallers) {
    ActiveBuffer caller;
    ASSERT_NE(caller.handle, INVALID_HANDLE_VALUE);
    CHAR_INFO before = caller.cell(3, 5);
    {
        WindowsConsole con;
        EXPECT_FALSE(con.started());
        EXPECT_EQ(windows_active_console(), nullptr);
        con.write_cells(3, 5, video_cell_make('Q', 0x1E), 2);
        con.move_cursor(0, 7, 9);
        con.set_look(0x0607);
        EXPECT_TRUE(con.started());
        EXPECT_EQ(windows_active_console(), &con);
        EXPECT_EQ(con.key_test(), 0u);  // draws what is waiting; no key was typed

        ActiveBuffer own;
        CHAR_INFO cell = own.cell(3, 5);
        EXPECT_EQ(cell.Char.UnicodeChar, L'Q');
        EXPECT_EQ(cell.Attributes, windows_attribute(0x1E, false));
        EXPECT_EQ(own.cell(3, 6).Char.UnicodeChar, L'Q');
        EXPECT_EQ(own.cell(3, 7).Char.UnicodeChar, L' ');
        CONSOLE_SCREEN_BUFFER_INFO info = {};
        ASSERT_TRUE(GetConsoleScreenBufferInfo(own.handle, &info));
        EXPECT_EQ(info.dwCursorPosition.X, 9);
        EXPECT_EQ(info.dwCursorPosition.Y, 7);
        CONSOLE_CURSOR_INFO cursor = {};
        ASSERT_TRUE(GetConsoleCursorInfo(own.handle, &cursor));
        EXPECT_TRUE(cursor.bVisible);
        EXPECT_EQ(cursor.dwSize, windows_cursor(0x0607).size);

        con.restore();
        EXPECT_FALSE(con.started());
        // Restored, the console is no longer the one the exit hook puts back.
        EXPECT_EQ(windows_active_console(), nullptr);
        ActiveBuffer back;
        CHAR_INFO now = back.cell(3, 5);
        EXPECT_EQ(now.Char.UnicodeChar, before.Char.UnicodeChar);
        EXPECT_EQ(now.Attributes, before.Attributes);
    }
    EXPECT_EQ(windows_active_console(), nullptr);
}

// A console destroyed while started restores itself; the one started after it is the
// active one until it goes too, so the exit hook never reaches a console that is gone.
TEST_F(WindowsConsoleTest, DestroyedConsolesAreForgotten) {
    {
        WindowsConsole first;
        first.write_cells(0, 0, video_cell_make('A', 0x07), 1);
        EXPECT_EQ(windows_active_console(), &first);
    }
    EXPECT_EQ(windows_active_console(), nullptr);
    {
        WindowsConsole second;
        second.write_cells(0, 0, video_cell_make('B', 0x07), 1);
        EXPECT_EQ(windows_active_console(), &second);
    }
    EXPECT_EQ(windows_active_console(), nullptr);
}

// What a command writes on the screen is the video memory's afterwards, and the cursor
// stands where the command left it.
TEST_F(WindowsConsoleTest, ReadsBackWhatACommandLeft) {
    WindowsConsole con;
    con.write_cells(0, 0, video_cell_make(' ', 0x07), VIDEO_ROWS * VIDEO_COLUMNS);
    con.move_cursor(0, 4, 0);
    con.write_cells(10, 20, video_cell_make('M', 0x4F), 1);
    // (To CON: the test's own output may be a file, which the command would inherit.)
    EXPECT_EQ(con.run_command("echo read-back>CON", COMMAND_LINE), 0);
    const char* expected = "read-back";
    for (int i = 0; expected[i]; ++i)
        EXPECT_EQ(video_cell_char(con.read_cell(4, static_cast<uint8_t>(i))), static_cast<uint32_t>(expected[i])) << i;
    // Cells the command did not write keep their character and colours.
    VideoCell kept = con.read_cell(10, 20);
    EXPECT_EQ(video_cell_char(kept), static_cast<uint32_t>('M'));
    EXPECT_EQ(video_cell_attr(kept), 0x4F);
    uint16_t look = 0;
    uint8_t row = 0, col = 0;
    con.get_cursor(&look, &row, &col);
    EXPECT_GT(row, 4);  // echo's line end moved it down
    EXPECT_EQ(col, 0);
    con.restore();
    EXPECT_EQ(windows_active_console(), nullptr);
}

}  // namespace
