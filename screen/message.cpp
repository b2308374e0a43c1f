// The message window: one line in a frame at row 10, column 10, until a key is pressed.
#include "screen/message.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "lex/limits.h"
#include "platform/memory.h"
#include "platform/system.h"
#include "screen/frame.h"
#include "screen/video.h"

void (*message_sink)(const char* text) = nullptr;

namespace {

constexpr int16_t MESSAGE_ROW = 10;
constexpr int16_t MESSAGE_COL = 10;
constexpr int16_t MESSAGE_HEIGHT = 3;
constexpr uint16_t MESSAGE_ATTR = 0x0700;

// Column of cell i of the window; only its low byte reaches the screen.
int16_t window_col(std::size_t i) { return wrap16(static_cast<int32_t>(MESSAGE_COL + i)); }

}  // namespace

// The window covers rows 10-12 from column 10, L + 8 columns wide; the cells under it are
// read one by one before drawing and written back one by one after the key.
void show_message(const char* text) {
    if (!text) text = "";
    if (message_sink) {
        message_sink(text);
        return;
    }
    const std::size_t length = std::strlen(text);
    const std::size_t width = length + 8;
    std::unique_ptr<uint16_t[]> saved = alloc_cells(MESSAGE_HEIGHT * width);

    CursorState cursor = {};
    scr_get_cursor(&cursor);
    scr_move_cursor(25, 0);  // below the visible rows
    if (!saved) {
        sys_write(STREAM_ERR, text, length);
        scr_set_cursor(&cursor);
        return;
    }
    for (int16_t r = 0; r < MESSAGE_HEIGHT; ++r)
        for (std::size_t i = 0; i < width; ++i)
            saved[std::size_t(r) * width + i] = scr_read_cell(MESSAGE_ROW + r, window_col(i));

    draw_border(MESSAGE_ATTR, MESSAGE_ROW, MESSAGE_COL, wrap16(static_cast<int32_t>(width)), MESSAGE_HEIGHT);
    scr_write_string(MESSAGE_ROW + 1, MESSAGE_COL + 1, text, MESSAGE_ATTR);
    con_key_read();

    for (int16_t r = 0; r < MESSAGE_HEIGHT; ++r)
        for (std::size_t i = 0; i < width; ++i)
            scr_write_run(saved[std::size_t(r) * width + i], MESSAGE_ROW + r, window_col(i), 1);
    scr_set_cursor(&cursor);
}

// A line longer than the buffer is cut at 511 characters. Without memory for the buffer
// the line is formatted on the stack, with the same cut, and goes to standard error (or to
// the sink) as it stands.
void show_messagef(const char* format, ...) {
    std::unique_ptr<char[]> line = alloc_text(MESSAGE_BUFFER_SIZE);
    va_list args;
    va_start(args, format);
    if (!line) {
        char fallback[MESSAGE_BUFFER_SIZE] = {};
        std::vsnprintf(fallback, sizeof fallback, format, args);
        va_end(args);
        if (message_sink) message_sink(fallback);
        else sys_write(STREAM_ERR, fallback, std::strlen(fallback));
        return;
    }
    std::vsnprintf(line.get(), MESSAGE_BUFFER_SIZE, format, args);
    va_end(args);
    blank_controls(line.get());
    show_message(line.get());
}

void blank_controls(char* text) {
    for (char* p = text; *p; ++p)
        if (*p == '\n' || *p == '\t') *p = ' ';
}
