// A console held in memory: video memory, a key queue, recorded streams and commands.
#include "platform/memory_console.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/teletype.h"
#include "console/terminal_keys.h"
#include "platform/process.h"
#include "text/locale_text.h"

// Everything drawn ends in one VideoMemory, which cell, text and attrs read back, so a screen can
// be compared as plain strings. Keys pass through one deque: key_read takes from it by way of
// wait_key, and key_test goes there only when the deque is empty. Stream output and commands are
// recorded, or played into the same video memory, as the public flags and hooks say at the moment
// of the call.
MemoryConsole::MemoryConsole() { video_reset(&video); }

void MemoryConsole::get_cursor(uint16_t* look, uint8_t* row, uint8_t* col) {
    *look = video.look;
    *row = video.row;
    *col = video.col;
}

void MemoryConsole::set_look(uint16_t look) { video.look = look; }

void MemoryConsole::move_cursor(uint8_t page, uint8_t row, uint8_t col) {
    // One cursor is held, that of page 0: a move on another page must not disturb it.
    if (page != 0) return;
    video.row = row;
    video.col = col;
}

VideoCell MemoryConsole::read_cell(uint8_t row, uint8_t col) { return video_read(&video, row, col); }

void MemoryConsole::write_cells(uint8_t row, uint8_t col, VideoCell cell, int count) {
    video_write(&video, row, col, cell, count);
}

void MemoryConsole::select_page(uint8_t) {}

KeyCode MemoryConsole::wait_key(bool take) {
    // The hook runs before the queue is looked at, so a key it pushes satisfies this same wait.
    if (on_key_wait) on_key_wait(*this);
    if (keys.empty()) {
        if (!on_no_keys) {
            std::fputs("MemoryConsole: no keys left\n", stderr);
            std::exit(1);
        }
        KeyCode key = on_no_keys(*this);
        // A key that was only tested for stays queued, so the key_read that follows gets the same
        // one and does not ask on_no_keys again.
        if (!take) keys.push_back(key);
        return key;
    }
    KeyCode key = keys.front();
    if (take) keys.pop_front();
    return key;
}

KeyCode MemoryConsole::key_test() {
    if (!keys.empty()) return keys.front();
    ++empty_key_tests;
    // Nothing will ever arrive: the program is waiting for a key.
    return wait_key(false);
}

KeyCode MemoryConsole::key_read() { return wait_key(true); }

void MemoryConsole::push_key(KeyCode key) { keys.push_back(key); }

void MemoryConsole::push_keys(std::initializer_list<KeyCode> list) {
    for (KeyCode k : list) keys.push_back(k);
}

void MemoryConsole::type(const char* text) {
    decode_key_text(reinterpret_cast<const uint8_t*>(text), std::strlen(text), true,
                    [this](const KeyDecode& d, const uint8_t*, std::size_t) {
                        if (d.kind == DECODE_KEY) keys.push_back(d.key);
                    });
}

bool MemoryConsole::stream_write(int stream, const char* data, std::size_t n) {
    if (streams_to_screen) {
        video_stream_text(&video, data, n, STREAM_FROM_SYSTEM, nullptr);
        return true;
    }
    // Output for a stream other than these two is dropped, and still reported as written.
    if (stream == STREAM_OUT || stream == STREAM_ERR) stream_text[stream].append(data, n);
    return true;
}

int MemoryConsole::run_command(const char* command, CommandMode mode) {
    // Recorded before anything acts on it, so on_command already finds it last in the list; a null
    // command is recorded as an empty string, though the hook gets the null itself.
    commands.emplace_back(command ? command : "");
    if (on_command) return on_command(command, mode);
    if (!exec_commands) return 0;
    video_teletype_begin(&video, locale_is_utf8());
    // Having a callback makes run_shell capture the output: the command then reads from /dev/null
    // and no terminal changes hands, hence the -1.
    return run_shell(command, mode, -1, [this](const char* data, std::size_t n) {
        video_stream_text(&video, data, n, STREAM_FROM_COMMAND, nullptr);
    });
}

int16_t MemoryConsole::make_directory(const char* path) {
    if (on_mkdir) return on_mkdir(path);
    return Console::make_directory(path);
}

VideoCell MemoryConsole::cell(int row, int col) const {
    // Cells are numbered along the rows, and the remainder wraps past the last one to the first.
    // With 80 columns, row 1, column 5 is cell 85, and column 80 of row 0 is column 0 of row 1.
    return video_cell(&video, unsigned((row * VIDEO_COLUMNS + col) % VIDEO_CELLS));
}

std::string MemoryConsole::row_text(int row) const { return text(row, 0, 1, VIDEO_COLUMNS); }

std::string MemoryConsole::text(int top, int left, int height, int width) const {
    std::string out;
    for (int r = 0; r < height; ++r) {
        if (r) out += '\n';
        for (int c = 0; c < width; ++c) out += static_cast<char>(video_cell_byte(cell(top + r, left + c)));
    }
    return out;
}

std::string MemoryConsole::attrs(int top, int left, int height, int width) const {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (int r = 0; r < height; ++r) {
        if (r) out += '\n';
        for (int c = 0; c < width; ++c) {
            uint8_t a = video_cell_attr(cell(top + r, left + c));
            // The high four bits come first: attribute 0x1F gives "1F".
            out += hex[a >> 4];
            out += hex[a & 15];
        }
    }
    return out;
}
