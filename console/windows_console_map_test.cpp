// The Windows console's key, attribute, cursor and device name rules.
#include "console/windows_console_map.h"

#include <gtest/gtest.h>

#include "console/keys.h"

namespace {

struct KeyCase {
    const char* what;
    WindowsKeyEvent event;
    KeyCode key;
};

constexpr uint16_t VK_A = 0x41, VK_UP = 0x26, VK_F1 = 0x70, VK_F11 = 0x7A, VK_TAB = 0x09, VK_RETURN = 0x0D;

TEST(WindowsKeyCode, EventsGiveTheBiosCodes) {
    const KeyCase cases[] = {
        {"letter with its scan code", {true, VK_A, 0x1E, 'a', 0}, 0x1E61},
        {"shifted letter", {true, VK_A, 0x1E, 'A', WIN_SHIFT}, 0x1E41},
        {"grey cursor key", {true, VK_UP, 0x48, 0, WIN_ENHANCED_KEY}, KEY_UP},
        {"number pad cursor key", {true, VK_UP, 0x48, 0, 0}, KEY_UP},
        {"shifted cursor key is the key", {true, VK_UP, 0x48, 0, WIN_SHIFT}, KEY_UP},
        {"F1", {true, VK_F1, 0x3B, 0, 0}, KEY_F1},
        {"F11 takes the BIOS code", {true, VK_F11, 0x57, 0, 0}, KEY_F11},
        {"F12 takes the BIOS code", {true, VK_F11 + 1, 0x58, 0, 0}, KEY_F12},
        {"Enter", {true, VK_RETURN, 0x1C, '\r', 0}, KEY_ENTER},
        {"Ctrl-Enter", {true, VK_RETURN, 0x1C, '\n', WIN_LEFT_CTRL}, KEY_CTRL_ENTER},
        {"Tab", {true, VK_TAB, 0x0F, '\t', 0}, KEY_TAB},
        {"Shift-Tab", {true, VK_TAB, 0x0F, '\t', WIN_SHIFT}, KEY_BACKTAB},
        {"Esc", {true, 0x1B, 0x01, 0x1B, 0}, KEY_ESC},
        {"Esc without its character", {true, 0x1B, 0x01, 0, 0}, KEY_ESC},
        {"Backspace without its character", {true, 0x08, 0x0E, 0, 0}, KEY_BACKSPACE},
        {"Backspace", {true, 0x08, 0x0E, 0x08, 0}, KEY_BACKSPACE},
        {"Ctrl-Backspace", {true, 0x08, 0x0E, 0x7F, WIN_LEFT_CTRL}, KEY_CTRL_BACKSPACE},
        {"Ctrl-C with processed input off", {true, 0x43, 0x2E, 0x03, WIN_RIGHT_CTRL}, KEY_CTRL_C},
        {"Alt-letter", {true, VK_A, 0x1E, 'a', WIN_LEFT_ALT}, key_for_alt_letter('a')},
        {"Alt with a capital", {true, VK_A, 0x1E, 'A', WIN_LEFT_ALT | WIN_SHIFT}, key_for_alt_letter('a')},
        {"AltGr types its character", {true, 0x51, 0x10, '@', WIN_RIGHT_ALT | WIN_LEFT_CTRL}, 0x1040},
        {"no scan code: the US one", {true, 0, 0, 'a', 0}, 0x1E61},
        {"e acute marked", {true, 0, 0x12, 0x00E9, 0}, KEY_CHARACTER | 0x00E9},
        {"box drawing marked", {true, 0, 0, 0x2554, 0}, KEY_CHARACTER | 0x2554},
        {"a Cyrillic letter marked", {true, 0, 0x22, 0x041F, WIN_SHIFT}, KEY_CHARACTER | 0x041F},
        {"a wide character marked", {true, 0, 0, 0x4E2D, 0}, KEY_CHARACTER | 0x4E2D},
        {"the euro sign through AltGr", {true, 0, 0x12, 0x20AC, WIN_RIGHT_ALT | WIN_LEFT_CTRL}, KEY_CHARACTER | 0x20AC},
        {"D with stroke: no Esc scan code", {true, 0, 0x1E, 0x0110, 0}, KEY_CHARACTER | 0x0110},
        {"a PC glyph is a character", {true, 0, 0, 0x263A, 0}, KEY_CHARACTER | 0x263A},
        {"beyond the first plane", {true, 0, 0, 0x1D400, 0}, KEY_CHARACTER | 0x1D400},
        {"Alt release after the number pad", {false, WIN_VK_MENU, 0x38, 0x00E9, 0}, KEY_CHARACTER | 0x00E9},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(windows_key_code(c.event), c.key) << c.what;
}

// Every key without a character comes as the BIOS code of its scan code, from the grey keys
// (enhanced) and the number pad alike.
TEST(WindowsKeyCode, KeysWithoutACharacterGiveTheirScanCode) {
    const KeyCode keys[] = {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_HOME, KEY_END, KEY_PGUP, KEY_PGDN,
                             KEY_INSERT, KEY_DELETE, KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7,
                             KEY_F8, KEY_F9, KEY_F10};
    for (KeyCode key : keys) {
        for (uint32_t control : {0u, WIN_ENHANCED_KEY}) {
            WindowsKeyEvent event = {true, 0, key_scan(key), 0, control};
            EXPECT_EQ(windows_key_code(event), key) << std::hex << key << " " << control;
        }
    }
}

TEST(WindowsKeyCode, EventsWithoutAKeyAreDropped) {
    const KeyCase cases[] = {
        {"release", {false, VK_A, 0x1E, 'a', 0}, 0},
        {"Shift alone", {true, WIN_VK_SHIFT, 0x2A, 0, WIN_SHIFT}, 0},
        {"Ctrl alone", {true, WIN_VK_CONTROL, 0x1D, 0, WIN_LEFT_CTRL}, 0},
        {"Alt alone", {true, WIN_VK_MENU, 0x38, 0, WIN_LEFT_ALT}, 0},
        {"Ctrl with a cursor key", {true, VK_UP, 0x48, 0, WIN_LEFT_CTRL | WIN_ENHANCED_KEY}, 0},
        {"Alt with a function key", {true, VK_F1, 0x3B, 0, WIN_LEFT_ALT}, 0},
        {"Shift with a function key", {true, VK_F1, 0x3B, 0, WIN_SHIFT}, 0},
        {"a key the table lacks", {true, 0x2C, 0x37, 0, 0}, 0},
        {"Alt with a digit", {true, 0x31, 0x02, '1', WIN_LEFT_ALT}, 0},
        {"a C1 control", {true, 0, 0, 0x0085, 0}, 0},
        {"NUL", {true, 0, 0x03, 0, WIN_LEFT_CTRL}, 0},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(windows_key_code(c.event), 0) << c.what;
}

// A character beyond the first plane comes as two events, its surrogates, which join into
// one character; half a pair types nothing, and the releases pass over.
TEST(WindowsKeyCode, SurrogatePairsJoin) {
    struct Unit { uint16_t unit; bool down; bool taken; uint32_t ch; };
    const Unit units[] = {
        {0xD835, true, false, 0},  {0xDC00, true, true, 0x1D400},   // U+1D400, bold capital A
        {0xD835, false, false, 0}, {0xDC00, false, false, 0},      // its releases
        {0xDC00, true, false, 0},                                  // a low half alone
        {0xD83D, true, false, 0},  {0xDE00, true, true, 0x1F600},  // an emoji
        {0x0041, true, true, 'A'}, {0x00E9, false, true, 0xE9},
    };
    uint16_t high = 0;
    for (const Unit& u : units) {
        uint32_t ch = 0;
        EXPECT_EQ(windows_event_character(&high, u.unit, u.down, &ch), u.taken) << std::hex << u.unit;
        if (u.taken) {
            EXPECT_EQ(ch, u.ch) << std::hex << u.unit;
        }
    }
    EXPECT_EQ(high, 0);
}

TEST(WindowsAttribute, ColourIsThePcByteAndMonochromeFollowsTheLighterColour) {
    // Blue 1, green 2, red 4, intensity 8, the background shifted by four, blink as the
    // bright background: the PC's own numbering.
    for (int attr = 0; attr < 256; ++attr)
        EXPECT_EQ(windows_attribute(static_cast<uint8_t>(attr), false), attr) << attr;
    EXPECT_EQ(windows_attribute(0x1F, true), 0x0F);  // bright white on blue: bright on black
    EXPECT_EQ(windows_attribute(0x17, true), 0x07);
    EXPECT_EQ(windows_attribute(0x70, true), 0x70);  // black on white stays reversed
    EXPECT_EQ(windows_attribute(0x3E, true), 0x0F);  // yellow on cyan: yellow is lighter
    EXPECT_EQ(windows_attribute(0x71, true), 0x70);  // blue on white: reversed
    EXPECT_EQ(windows_attribute(0x9F, true), 0x0F);  // the blink bit is not a colour here
}

// A cell's character shows as itself and comes back as itself; a code page 437 byte's cell
// as its glyph, and back as the same cell.
TEST(WindowsCell, CharactersShowAsThemselvesAndComeBack) {
    EXPECT_EQ(windows_cell_character('A'), u'A');
    EXPECT_EQ(windows_cell_character(0x2554), u'\u2554');
    EXPECT_EQ(windows_cell_character(0x0416), u'\u0416');
    EXPECT_EQ(windows_cell_character(0x00), u' ');
    EXPECT_EQ(windows_cell_character(0x1F600), 0xFFFDu);  // beyond one UTF-16 unit
    for (int code = 1; code < 256; ++code) {
        VideoCell cell = video_cell_of_word(static_cast<uint16_t>(0x1E00 | code));
        uint16_t shown = windows_cell_character(video_cell_char(cell));
        EXPECT_EQ(windows_cell_from_console(shown, 0x1E), cell) << code;
    }
    EXPECT_EQ(windows_cell_from_console(0, 0x07), VIDEO_BLANK);
    EXPECT_EQ(windows_cell_from_console(0x01, 0x07), video_cell_of_word(0x0701));  // the PC's glyph
    EXPECT_EQ(windows_cell_from_console(0x4E2D, 0x8F07), video_cell_make(0x4E2D, 0x07));  // high bits dropped
    EXPECT_EQ(windows_cell_from_console(0xD83D, 0x07), video_cell_make(0xFFFD, 0x07));
}

// A two-cell character goes to the console in both its cells, leading and trailing, and
// comes back as its cell and its continuation, whether the console keeps the marks or not.
TEST(WindowsCellCharacter, TwoCellCharactersBothWays) {
    VideoCell row[VIDEO_COLUMNS];
    for (VideoCell& cell : row) cell = VIDEO_BLANK;
    row[3] = video_cell_make(0x4E2D, 0x1E);
    row[4] = video_continuation(0x4E2D, 0x1E);
    row[79] = video_cell_make(0x65E5, 0x07);  // no room for its continuation: shows as U+FFFD
    uint16_t chars[VIDEO_COLUMNS], marks[VIDEO_COLUMNS], attributes[VIDEO_COLUMNS];
    windows_row_characters(row, chars, marks);
    EXPECT_EQ(chars[3], 0x4E2Du);
    EXPECT_EQ(chars[4], 0x4E2Du);
    EXPECT_EQ(marks[3], WINDOWS_LEADING);
    EXPECT_EQ(marks[4], WINDOWS_TRAILING);
    EXPECT_EQ(chars[79], 0xFFFDu);
    EXPECT_EQ(marks[79], 0u);
    for (uint16_t with_marks = 0; with_marks < 2; ++with_marks) {
        for (int col = 0; col < VIDEO_COLUMNS; ++col)
            attributes[col] = uint16_t(video_cell_attr(row[col]) | (with_marks ? marks[col] : 0));
        VideoCell back[VIDEO_COLUMNS];
        windows_row_from_console(chars, attributes, back);
        EXPECT_EQ(back[3], row[3]);
        EXPECT_EQ(back[4], row[4]);
        EXPECT_EQ(back[5], VIDEO_BLANK);
    }
}

TEST(WindowsWindowNotice, AWindowSmallerThanTheScreenInEitherWayShowsTheNotice) {
    struct Case {
        int cols, rows;
        const char* notice;
    };
    const Case cases[] = {
        {80, 25, ""},  // the screen's own size
        {120, 40, ""},  // larger: the screen at the top left
        {80, 300, ""},
        {70, 20, "menurun needs 80 x 25; this terminal is 70 x 20"},
        {79, 25, "menurun needs 80 x 25; this terminal is 79 x 25"},
        {200, 24, "menurun needs 80 x 25; this terminal is 200 x 24"},
        {20, 5, "menurun needs 80 x 2"},  // cut to the window's width
    };
    for (const Case& c : cases) EXPECT_EQ(windows_window_notice(c.cols, c.rows), c.notice) << c.cols << " x " << c.rows;
}

TEST(WindowsCursor, LooksGiveVisibilityAndHeight) {
    struct Case {
        uint16_t look;
        bool visible;
        uint32_t size;
    };
    const Case cases[] = {
        {0x0607, true, 25},   // the normal underline
        {0x0007, true, 100},  // the input block
        {0x2000, false, 25},  // bit 0x20 of the start line
        {0x0100, false, 25},  // start below the end: 256
        {0x0700, false, 25},
        {0x0506, true, 25},
    };
    for (const Case& c : cases) {
        WindowsCursor cursor = windows_cursor(c.look);
        EXPECT_EQ(cursor.visible, c.visible) << std::hex << c.look;
        if (c.visible) {
            EXPECT_EQ(cursor.size, c.size) << std::hex << c.look;
        }
    }
}

TEST(WindowsDeviceName, ReservedNamesInAnyDirectoryAndCase) {
    for (const char* path : {"NUL", "nul", "CON", "aux", "PRN", "COM1", "com9", "LPT1", "lpt9", "C:\\dir\\NUL",
                             "dir/con", "NUL.txt", "nul:", "D:com3", "CONOUT$", "conin$", "NUL .txt"}) {
        EXPECT_TRUE(windows_device_name(path)) << path;
    }
    for (const char* path : {"", "NULL", "COM0", "COM10", "LPT", "CONSOLE", "nul\\file", "NU", "C:\\", "menu.dat",
                             "COMA", "x.NUL"}) {
        EXPECT_FALSE(windows_device_name(path)) << path;
    }
}

}  // namespace
