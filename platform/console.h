// The console layer: the video, keyboard, teletype and command services that the system
// asks of the machine. Two consoles implement it: MemoryConsole (tests, menurun-tool sim)
// and TerminalConsole (a real terminal). Nothing above platform/ touches the terminal.
#pragma once
#include <cstddef>
#include <cstdint>

// Key codes as the keyboard service returns them: scan code << 8 | character code.
constexpr uint16_t KEY_UP = 0x4800, KEY_DOWN = 0x5000, KEY_LEFT = 0x4B00, KEY_RIGHT = 0x4D00;
constexpr uint16_t KEY_HOME = 0x4700, KEY_END = 0x4F00, KEY_PGUP = 0x4900, KEY_PGDN = 0x5100;
constexpr uint16_t KEY_INSERT = 0x5200, KEY_DELETE = 0x5300, KEY_BACKTAB = 0x0F00;
constexpr uint16_t KEY_F1 = 0x3B00, KEY_F10 = 0x4400, KEY_F11 = 0x8500, KEY_F12 = 0x8600;
constexpr uint16_t KEY_ENTER = 0x1C0D, KEY_CTRL_ENTER = 0x1C0A, KEY_TAB = 0x0F09;
constexpr uint16_t KEY_BACKSPACE = 0x0E08, KEY_ESC = 0x011B;
constexpr uint16_t KEY_CTRL_C = 0x2E03, KEY_CTRL_D = 0x2004;

// The key code of a printable ASCII character or a control character typed alone, with the
// scan code of its key on a US keyboard; 0 for codes that no key gives.
uint16_t key_for_char(uint8_t ch);
// The key code of Alt and a letter (character code 0).
uint16_t key_for_alt_letter(uint8_t letter);

// Video memory: 8 pages of 2048 cells; a cell is character | attribute << 8.
constexpr int VIDEO_COLUMNS = 80;
constexpr int VIDEO_ROWS = 25;
constexpr int VIDEO_PAGE_CELLS = 2048;
constexpr int VIDEO_CELLS = 8 * VIDEO_PAGE_CELLS;
constexpr uint16_t VIDEO_BLANK = 0x0720;
constexpr uint16_t VIDEO_START_LOOK = 0x0607;

// The video memory and the cursor of page 0, as both consoles keep them.
struct VideoMemory {
    uint16_t cells[VIDEO_CELLS];
    uint16_t look;
    uint8_t row;
    uint8_t col;
};

// Blank cells in attribute 0x07, cursor at (0, 0) with look 0x0607.
void video_reset(VideoMemory* video);
// Offset of (row, col): row * 80 + col of the low bytes, modulo the whole memory.
unsigned video_offset(uint8_t row, uint8_t col);
// Writes the cell count times from (row, col) on; a count of 0 or less writes nothing.
void video_write(VideoMemory* video, uint8_t row, uint8_t col, uint16_t cell, int count);
uint16_t video_read(const VideoMemory* video, uint8_t row, uint8_t col);
// Shows text at the cursor as a teletype: CR to column 0, LF one row down, TAB to the next
// multiple of 8, BS one left (not past 0), BEL and NUL nothing, other bytes as glyphs in the
// attribute of the cell there; wraps past column 79 and scrolls up below row 24.
void video_teletype(VideoMemory* video, const char* data, std::size_t n);
// As video_teletype; also sets touched[offset] for every visible cell it writes, and every
// one of the 80 x 25 when it scrolls (touched: VIDEO_ROWS * VIDEO_COLUMNS flags, or nullptr).
void video_teletype_touching(VideoMemory* video, const char* data, std::size_t n, bool* touched);

// How a command runs: a command line through /bin/sh -c, whose directory change lasts, or
// the user's interactive shell.
enum CommandMode { COMMAND_LINE = 0, COMMAND_SHELL = 1 };

constexpr int STREAM_OUT = 1;
constexpr int STREAM_ERR = 2;

class Console {
public:
    virtual ~Console() = default;
    // Video services, page 0.
    virtual void get_cursor(uint16_t* look, uint8_t* row, uint8_t* col) = 0;
    virtual void set_look(uint16_t look) = 0;
    virtual void move_cursor(uint8_t page, uint8_t row, uint8_t col) = 0;  // other pages: nothing
    virtual uint16_t read_cell(uint8_t row, uint8_t col) = 0;
    // Writes the cell count times from (row, col) without moving the cursor.
    virtual void write_cells(uint8_t row, uint8_t col, uint16_t cell, int count) = 0;
    virtual void select_page(uint8_t page) = 0;  // only page 0 exists: never starts the screen
    // Keyboard services: test leaves the key waiting (0 when none), read waits and takes it.
    virtual uint16_t key_test() = 0;
    virtual uint16_t key_read() = 0;
    // Standard stream output: true when the console showed it (the stream is the screen),
    // false when the caller writes it to the stream itself.
    virtual bool stream_write(int stream, const char* data, std::size_t n) = 0;
    // Runs a command on the same screen; returns its exit status (-1 when it could not run).
    virtual int run_command(const char* command, CommandMode mode) = 0;
};

// The console the system uses; installed once at start (tests install a MemoryConsole).
Console* console();
void console_install(Console* console);

inline void con_get_cursor(uint16_t* look, uint8_t* row, uint8_t* col) { console()->get_cursor(look, row, col); }
inline void con_set_look(uint16_t look) { console()->set_look(look); }
inline void con_move_cursor(uint8_t page, uint8_t row, uint8_t col) { console()->move_cursor(page, row, col); }
inline uint16_t con_read_cell(uint8_t row, uint8_t col) { return console()->read_cell(row, col); }
inline void con_write_cells(uint8_t row, uint8_t col, uint16_t cell, int count) {
    console()->write_cells(row, col, cell, count);
}
inline void con_select_page(uint8_t page) { console()->select_page(page); }
inline uint16_t con_key_test() { return console()->key_test(); }
// Counts the keys taken through con_key_read, so that a caller can tell whether anything
// it called has taken a key.
extern uint32_t con_keys_taken;
inline uint16_t con_key_read() {
    ++con_keys_taken;
    return console()->key_read();
}
