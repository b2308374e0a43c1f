// Menus of labels in several scripts, drawn on a memory console, against a count of their
// cells made here from the characters chosen, independently of the system's width rule:
// each character comes from a table that says how many cells a terminal gives it (a Latin
// or Cyrillic letter or a Thai consonant one, a kanji, kana, Hangul syllable or wide emoji
// two, a mark that follows a letter none). The window must stand as wide as its widest
// label says, its right edge on every row in the column that width gives, and no half of a
// two-cell character may be left anywhere on the screen.
//
//   byte 0   the menu's row (0 to 12); byte 1 its column
//   byte 2   the number of entries (1 to 6)
//   then     for each entry a length (0 to 15) and that many characters, a byte each
//            (an index into the table, modulo its size)
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "console/video_memory.h"
#include "fuzz/fuzz_support.h"
#include "menu/parser.h"
#include "platform/memory_console.h"
#include "program/observers.h"
#include "records/menu.h"
#include "screen/window.h"
#include "text/locale_text.h"
#include "text/utf8.h"
#include "video/message.h"

namespace {

struct Letter {
    uint32_t ch;
    int cells;  // 0 for a mark, which follows a letter
};
constexpr Letter letters[] = {
    {'a', 1},     {'b', 1},     {'Z', 1},     {'.', 1},     {' ', 1},     {'7', 1},
    {0x416, 1},   {0x44F, 1},   {0xE9, 1},    {0x3A9, 1},   {0x5D0, 1},   {0xE01, 1},
    {0xE2A, 1},   {0x2500, 1},  {0x20AC, 1},  {0x4E2D, 2},  {0x65E5, 2},  {0x3042, 2},
    {0x30AB, 2},  {0xAC00, 2},  {0x1F600, 2}, {0xFF21, 2},  {0x301, 0},   {0xE31, 0},
    {0xE48, 0},   {0x200D, 0},  {0xFE0F, 0},
};

void drop_message(const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzInput in{data, size};
    const int row = in.byte() % 13;
    const int col = in.byte();
    const int entries = 1 + in.byte() % 6;
    std::string file = "menu cells at " + std::to_string(row) + "," + std::to_string(col) + "\n";
    int widest = 0;
    for (int k = 0; k < entries; ++k) {
        const int length = in.byte() % 16;
        std::string label = "&";
        int cells = 1;  // the ampersand counts as one
        for (int i = 0; i < length; ++i) {
            Letter letter = letters[in.byte() % std::size(letters)];
            if (letter.cells == 0 && i == 0) letter = letters[0];  // a mark follows a letter
            char bytes[UTF8_CHAR_MAX];
            label.append(bytes, static_cast<std::size_t>(utf8_encode_char(letter.ch, bytes)));
            cells += letter.cells;
        }
        if (cells > widest) widest = cells;
        file += "item \"" + label + "\" return " + std::to_string(k + 1) + "\n";
    }
    const int width = widest + 4;
    if (col + width > VIDEO_COLUMNS) return 0;  // the window would run past the screen's edge

    locale_force_utf8(1);
    MemoryConsole con;
    Console* previous = console();
    console_install(&con);
    ObserverGuard sink(&Observers::message_sink, drop_message);
    std::unique_ptr<Menu> menu = alloc_record<Menu>();
    MemoryFile memory(file);
    FUZZ_CHECK(memory.file != nullptr);
    FUZZ_CHECK(parse_menu(memory.file, menu.get(), nullptr) == 0);
    FUZZ_CHECK(open_window(menu.get()) == 0);

    // The right edge where the widest label's cells say, on the top row and every entry's.
    FUZZ_CHECK(menu->width == width);
    const int right = col + width - 1;
    FUZZ_CHECK(video_cell_char(con.cell(row, right)) == 0x2557);  // ╗
    for (int k = 0; k < entries; ++k) FUZZ_CHECK(video_cell_char(con.cell(row + 1 + k, right)) == 0x2551);  // ║
    FUZZ_CHECK(video_cell_char(con.cell(row + entries + 1, right)) == 0x255D);  // ╝
    // No half of a two-cell character on the screen.
    for (int r = 0; r < VIDEO_ROWS; ++r) {
        const VideoCell* cells = con.video.cells + r * VIDEO_COLUMNS;
        for (int c = 0; c < VIDEO_COLUMNS; ++c) {
            if (video_cell_continues(cells[c])) FUZZ_CHECK(c > 0 && video_row_pair(cells, c - 1));
            if (video_cell_wide(cells[c])) FUZZ_CHECK(video_row_pair(cells, c));
        }
    }
    close_window(menu.get());
    menu.reset();
    console_install(previous);
    locale_force_utf8(-1);
    return 0;
}
