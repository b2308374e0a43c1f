// The console: the video, keyboard, standard stream and command services that the system
// asks of the machine. Three consoles implement it: MemoryConsole (tests, menurun-tool sim),
// TerminalConsole (a POSIX terminal) and WindowsConsole (the Windows console). Nothing above
// platform/ touches the terminal.
//
// Starting. A console is installed once (console_install) and takes the real screen only
// when the system first uses it: TerminalConsole and WindowsConsole take the terminal or the
// console window at the first video or keyboard service that needs the screen (set_look,
// move_cursor on page 0, read_cell, write_cells, key_test, key_read; TerminalConsole also at
// get_cursor and at move_cursor on any page), and a console that cannot be taken reports it
// ("menurun: no terminal", "menurun: no console") and ends the process with status 255.
// Before that nothing on the screen is touched: stream_write shows nothing (the caller writes
// to the stream itself) and run_command runs the command as if no menu were up. The memory
// console is up from the start.
//
// Restoring. The two consoles on a real screen have restore() (platform/native_console.h):
// it draws what is still to be drawn, then puts the caller's screen back as it was found
// (the terminal's modes, cursor and main screen; the caller's console buffer and its input
// modes). It does nothing when the console was not taken, a second call does nothing, and a
// later video or keyboard service takes the screen again. The program's main calls it on the
// way out; an exit hook and the signal or break handlers call it on every other way out.
#pragma once
#include <cstddef>
#include <cstdint>

#include "console/keys.h"
#include "console/video_memory.h"

// The screen the consoles show: page 0's 80 x 25 cells, row by row.
constexpr int SCREEN_CELLS = VIDEO_ROWS * VIDEO_COLUMNS;

// The cursor's look is its start scan line << 8 | its end scan line, as the BIOS takes it: a
// start line with bit 0x20 set or below the end line hides it (cursor_shape tells how every
// console shows a look). HIDDEN_LOOK is the look by which the system hides it.
constexpr uint16_t HIDDEN_LOOK = 0x0100;

// How a command runs: a command line through the platform's shell, whose change of the
// current directory lasts, or the user's interactive shell.
enum CommandMode { COMMAND_LINE = 0, COMMAND_SHELL = 1 };

// The standard streams by number: 0 the input, STREAM_OUT, STREAM_ERR. STREAM_COUNT sizes
// what a console keeps for each stream by its number.
constexpr int STREAM_OUT = 1;
constexpr int STREAM_ERR = 2;
constexpr int STREAM_COUNT = 3;

class Console {
public:
    virtual ~Console() = default;
    // Video services, page 0 (the video memory holds eight pages; only page 0 is shown). The
    // cursor is page 0's: its look and its place, which may lie outside the 80 x 25 screen,
    // where no console shows it.
    virtual void get_cursor(uint16_t* look, uint8_t* row, uint8_t* col) = 0;
    virtual void set_look(uint16_t look) = 0;
    virtual void move_cursor(uint8_t page, uint8_t row, uint8_t col) = 0;  // other pages: nothing
    virtual VideoCell read_cell(uint8_t row, uint8_t col) = 0;
    // Writes the cell count times from (row, col) on, wrapping through the video memory as
    // video_write does, without moving the cursor. count is 1 to VIDEO_CELLS: con_write_cells
    // is the one caller that the system uses, and it sees to the bounds.
    virtual void write_cells(uint8_t row, uint8_t col, VideoCell cell, int count) = 0;
    virtual void select_page(uint8_t page) = 0;  // only page 0 exists: never starts the screen
    // Keyboard services: test leaves the key waiting (0 when none), read waits and takes it.
    // A key is a BIOS code or a typed character marked as one (console/keys.h). The terminal
    // and Windows consoles hold the keys decoded and not yet taken in a KeyQueue
    // (console/key_queue.h); the memory console holds the keys it was given, without bound.
    virtual KeyCode key_test() = 0;
    virtual KeyCode key_read() = 0;
    // Standard stream output: true when the console showed it (the stream is the screen), as
    // the teletype shows the system's own text at the cursor; false when the caller writes it
    // to the stream itself.
    virtual bool stream_write(int stream, const char* data, std::size_t n) = 0;
    // Runs a command on the same screen and returns its exit status (-1 when it could not
    // run; sys_command_failure tells why). The terminal and Windows consoles first send what
    // the system drew, then give the command the screen with the modes they found it in; the
    // command writes on it as it likes, and what it leaves stays on the screen. Afterwards
    // the video memory and the cursor are what the console knows of that screen: the Windows
    // console reads the cells and the cursor back; the terminal console, which cannot read
    // the terminal, takes the cursor from the terminal's report and keeps the cells when the
    // command left the cursor where it stood, blanks otherwise (not drawn: the terminal keeps
    // the command's output until the system writes there); the memory console records the
    // command, and runs it only when told to, its output read through a pipe and shown by the
    // teletype. A menu draws itself again when a command ran (con_changes).
    virtual int run_command(const char* command, CommandMode mode) = 0;
    // Creates a directory with mode 0777 less the umask; 0 or -1. A console that runs
    // nothing (a simulation) may record it instead.
    virtual int16_t make_directory(const char* path);
};

// The console the system uses; installed once at start (tests install a MemoryConsole).
Console* console();
void console_install(Console* console);

// The loop's change signals: counts that only grow, by which a caller tells what a call it
// made did at the console. The menu loop notes them before a nested run, an entry's action
// or a hotkey's menu; afterwards it draws its window again when a command ran meanwhile (it
// may have written anywhere), and takes the waiting key itself when the action took none.
struct ConsoleChanges {
    uint32_t keys_taken;    // keys taken through con_key_read
    uint32_t commands_run;  // commands handed to the console to run (sys_run_command:
                            // execute entries, the execute command, the shell key)
};
extern ConsoleChanges con_changes;

inline void con_get_cursor(uint16_t* look, uint8_t* row, uint8_t* col) { console()->get_cursor(look, row, col); }
inline void con_set_look(uint16_t look) { console()->set_look(look); }
inline void con_move_cursor(uint8_t page, uint8_t row, uint8_t col) { console()->move_cursor(page, row, col); }
inline VideoCell con_read_cell(uint8_t row, uint8_t col) { return console()->read_cell(row, col); }
// A count of 0 or less writes nothing and leaves the console alone; more than VIDEO_CELLS
// would only write the same cells again, and is VIDEO_CELLS.
inline void con_write_cells(uint8_t row, uint8_t col, VideoCell cell, int count) {
    if (count <= 0) return;
    console()->write_cells(row, col, cell, count < VIDEO_CELLS ? count : VIDEO_CELLS);
}
inline void con_select_page(uint8_t page) { console()->select_page(page); }
inline KeyCode con_key_test() { return console()->key_test(); }
inline KeyCode con_key_read() {
    ++con_changes.keys_taken;
    return console()->key_read();
}
