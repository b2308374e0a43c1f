// The console on Windows: the video memory drawn in a console screen buffer of menurun's
// own, keys read as console input events, commands run by cmd.exe on the same buffer and
// what they leave read back. The caller's screen buffer is active again, untouched, on every
// way out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/key_queue.h"
#include "console/video_memory.h"

// The exit status of a run that could not happen or go on for want of a console, or that
// Ctrl-Break ended: a failed run, never a choice of the menu.
constexpr int WINDOWS_FAILED_STATUS = 255;

class WindowsConsole;
// The console that the exit hook and Ctrl-Break restore: the one started last, nullptr once
// it is restored (or destroyed, which restores it).
WindowsConsole* windows_active_console();

class WindowsConsole : public Console {
public:
    WindowsConsole() { video_reset(&video); }
    ~WindowsConsole() override;
    WindowsConsole(const WindowsConsole&) = delete;
    WindowsConsole& operator=(const WindowsConsole&) = delete;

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

    // Draws what is still to be drawn, then makes the caller's screen buffer active again
    // with its input modes. Does nothing when the console was not taken.
    void restore();
    bool started() const { return is_started; }

private:
    // Takes the console unless it is taken; without one, reports "menurun: no console" with
    // the reason on standard error and ends the process with status 255.
    void start();
    // Sends the rows whose cells changed, and the cursor.
    void flush();
    // Reads the waiting input events into the key queue; with wait, waits for one first.
    void read_events(bool wait);
    // Takes what a command left on the buffer into the video memory and the cursor.
    void read_back();
    // The buffer at 80 x 25 where the console allows it.
    void size_buffer();
    // Takes the window's size anew: a window too small for the screen shows the notice.
    void measure_window();
    // Clears the buffer and writes the notice at the window's top left, the cursor hidden.
    void draw_notice();
    // Nothing is known of the notice or the cursor on the buffer: both are drawn anew.
    void forget_shown();

    void* input = nullptr;          // CONIN$
    void* caller_buffer = nullptr;  // the active buffer at start, active again at the end
    void* buffer = nullptr;         // menurun's own screen buffer
    unsigned long saved_input_mode = 0;
    bool is_started = false;
    bool monochrome = false;
    bool stream_is_console[3] = {false, false, false};
    bool idle = false;  // the last key test found nothing, and nothing was drawn since
    bool measured = false;      // the window's size is known since the last resize
    std::string notice;         // what a window too small shows; empty when the screen fits
    bool notice_drawn = false;  // the notice is on the buffer

    VideoMemory video;
    VideoCell shown[SCREEN_CELLS];  // what the buffer holds, as far as known
    bool known = false;                          // false: everything is drawn anew
    uint16_t shown_look = 0;
    int shown_row = -1, shown_col = -1;
    uint16_t high_surrogate = 0;

    KeyQueue keys = {};  // keys decoded, not yet taken
};
