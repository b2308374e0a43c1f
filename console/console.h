// The console: the video, keyboard, teletype and command services that the system asks of
// the machine. Two consoles implement it: MemoryConsole (tests, menurun-tool sim) and
// TerminalConsole (a real terminal). Nothing above platform/ touches the terminal.
#pragma once
#include <cstddef>
#include <cstdint>

#include "console/keys.h"
#include "console/video_memory.h"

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
    virtual VideoCell read_cell(uint8_t row, uint8_t col) = 0;
    // Writes the cell count times from (row, col) without moving the cursor.
    virtual void write_cells(uint8_t row, uint8_t col, VideoCell cell, int count) = 0;
    virtual void select_page(uint8_t page) = 0;  // only page 0 exists: never starts the screen
    // Keyboard services: test leaves the key waiting (0 when none), read waits and takes it.
    // A key is a BIOS code or a typed character marked as one (console/keys.h).
    virtual KeyCode key_test() = 0;
    virtual KeyCode key_read() = 0;
    // Standard stream output: true when the console showed it (the stream is the screen),
    // false when the caller writes it to the stream itself.
    virtual bool stream_write(int stream, const char* data, std::size_t n) = 0;
    // Runs a command on the same screen; returns its exit status (-1 when it could not run).
    virtual int run_command(const char* command, CommandMode mode) = 0;
    // Creates a directory with mode 0777 less the umask; 0 or -1. A console that runs
    // nothing (a simulation) may record it instead.
    virtual int16_t make_directory(const char* path);
};

// The console the system uses; installed once at start (tests install a MemoryConsole).
Console* console();
void console_install(Console* console);

inline void con_get_cursor(uint16_t* look, uint8_t* row, uint8_t* col) { console()->get_cursor(look, row, col); }
inline void con_set_look(uint16_t look) { console()->set_look(look); }
inline void con_move_cursor(uint8_t page, uint8_t row, uint8_t col) { console()->move_cursor(page, row, col); }
inline VideoCell con_read_cell(uint8_t row, uint8_t col) { return console()->read_cell(row, col); }
inline void con_write_cells(uint8_t row, uint8_t col, VideoCell cell, int count) {
    console()->write_cells(row, col, cell, count);
}
inline void con_select_page(uint8_t page) { console()->select_page(page); }
inline KeyCode con_key_test() { return console()->key_test(); }
// Counts the keys taken through con_key_read, so that a caller can tell whether anything
// it called has taken a key.
extern uint32_t con_keys_taken;
inline KeyCode con_key_read() {
    ++con_keys_taken;
    return console()->key_read();
}
// Counts the commands handed to the console to run (execute entries, the execute command,
// the shell key), so that a menu can tell whether a command may have written over it while
// something it called was running.
extern uint32_t con_commands_run;
