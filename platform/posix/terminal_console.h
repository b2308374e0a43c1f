// The console on a real terminal: the video memory drawn on the terminal's alternate screen,
// keys decoded from its input, commands run on the same screen. The terminal is taken on
// the first screen or keyboard operation and put back exactly as it was on every way out.
#pragma once
#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/key_queue.h"
#include "console/terminal_keys.h"
#include "console/terminal_output.h"
#include "console/video_memory.h"

constexpr int TERMINAL_PENDING_BYTES = 256;  // bytes read from the terminal, not yet decoded
// The room the escape output is given at the start, so that a drawing, the first full one
// included, seldom needs more.
constexpr std::size_t TERMINAL_OUTPUT_ROOM = 16384;
// The largest number of rows or columns taken of the terminal's size: a larger terminal
// counts as this large, which is all the view needs to know (the screen fits).
constexpr int TERMINAL_SIZE_MAX = 1000;
// How long the console waits for the terminal's answers after a command, unless told
// otherwise (report_wait_ms).
constexpr int TERMINAL_REPORT_WAIT_MS = 1000;
// The exit status of a run that could not happen or go on for want of a terminal ("no
// terminal", "terminal lost"): a failed run, never a choice of the menu.
constexpr int TERMINAL_FAILED_STATUS = 255;

class TerminalConsole : public Console {
public:
    // The terminal is the controlling terminal, /dev/tty, unless another device is named
    // (tests give a pseudo-terminal). Nothing is touched until the first screen or keyboard
    // operation.
    explicit TerminalConsole(const char* device = "/dev/tty");
    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    void get_cursor(uint16_t* look, uint8_t* row, uint8_t* col) override;
    void set_look(uint16_t look) override;
    void move_cursor(uint8_t page, uint8_t row, uint8_t col) override;
    VideoCell read_cell(uint8_t row, uint8_t col) override;
    void write_cells(uint8_t row, uint8_t col, VideoCell cell, int count) override;
    void select_page(uint8_t page) override;
    KeyCode key_test() override;
    KeyCode key_read() override;
    bool stream_write(int stream, const char* data, std::size_t n) override;
    int run_command(const char* command, CommandMode mode) override;

    // Sends what is still to be drawn, then puts the terminal back as it was found: modes,
    // cursor, main screen. Does nothing when the terminal was not taken; a later screen or
    // keyboard operation takes it again.
    void restore();
    bool started() const { return is_started; }

    // The longest wait for the terminal's answers after a command, in milliseconds; tests
    // make it short.
    int report_wait_ms = TERMINAL_REPORT_WAIT_MS;

private:
    // Takes the terminal unless it is taken; without one, reports "menurun: no terminal"
    // with the reason on standard error and ends the process with status 255.
    void start();
    // Sends the changed cells and the cursor in one write; false when there was nothing to
    // send.
    bool flush();
    bool write_out();
    // Acts on the resizes and continues that the signal handlers noted: a full repaint.
    void service_signals();
    // Waits up to timeout_ms (-1: no limit) for input and reads what is there into the
    // pending bytes; false when nothing came (a signal cuts the wait short).
    bool read_input(int timeout_ms);
    // What the terminal answers after a command: whether the cursor position report came,
    // malformed or not (it ends the answers), and where the cursor is (0-based, -1 where the
    // report gave no position).
    struct TerminalAnswers {
        bool reported;
        int row;
        int col;
    };
    // Decodes the pending bytes into the key queue. A sequence that may go on is waited for
    // (the Esc wait; the rest of a UTF-8 character up to a second) when wait_for_rest is
    // set, else left pending. The terminal's answers are noted in *answers when it is given,
    // and dropped otherwise.
    void decode_pending(bool wait_for_rest, TerminalAnswers* answers);
    // Takes the alternate screen again where a command left it, asks where the terminal's
    // cursor is, and moves the video cursor there; the video memory holds blanks when the
    // cursor is no longer at (cursor_row, cursor_col), where it stood before the command.
    void follow_terminal_cursor(int cursor_row, int cursor_col);
    void read_size();

    char device_path[64];
    int fd = -1;
    bool is_started = false;
    bool stream_is_terminal[STREAM_COUNT] = {};
    struct termios saved_modes = {};
    struct termios raw_modes = {};
    OutputStyle style = {COLOR_ANSI, false, false};
    int escape_delay = 25;

    VideoMemory video;
    TerminalView view;
    std::string out;

    uint8_t pending[TERMINAL_PENDING_BYTES];
    std::size_t pending_count = 0;
    bool pending_cut = false;  // the pending bytes are a sequence cut short: wait for the rest
    KeyDecoder decoder;        // inside a terminal's string whose end is still to come
    bool idle = false;         // the last key test found nothing, and nothing was drawn since
    int late_reports = 0;      // position reports asked for whose wait ran out
    KeyQueue keys = {};  // keys decoded, not yet taken
};
