// The message window: its text in a frame at row 10, column 10, until a key is pressed.
#include "video/message.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/memory.h"
#include "console/video_memory.h"
#include "platform/system.h"
#include "program/limits.h"
#include "program/observers.h"
#include "text/cell_width.h"
#include "text/utf8.h"
#include "video/frame.h"
#include "video/video.h"


namespace {

constexpr int16_t MESSAGE_ROW = 10;
constexpr int16_t MESSAGE_COL = 10;
constexpr uint16_t MESSAGE_ATTR = 0x0700;
// The window is its text's rows, each with the left edge before it and six blanks and the
// right edge after it, and the top and bottom edges.
constexpr std::size_t MESSAGE_MARGIN = 8;
// The longest row that keeps the window within the screen's width, and the most rows that
// keep it above the screen's bottom.
constexpr std::size_t MESSAGE_ROW_LIMIT = VIDEO_COLUMNS - MESSAGE_COL - MESSAGE_MARGIN;
constexpr int MESSAGE_MAX_ROWS = VIDEO_ROWS - MESSAGE_ROW - 2;
constexpr char MESSAGE_MORE[] = "...";
static_assert(MESSAGE_ROW_LIMIT == 62 && MESSAGE_MAX_ROWS == 13);

// The rows of a message: a text that fits one row is that row as it stands; a longer one is
// folded at blanks (the blanks at a fold dropped), a word longer than a row cut at the row's
// end; when it needs more rows than the screen holds, the last one ends in "...". Rows are
// measured in cells (cell_width) and held as byte ranges of the text.
struct MessageRows {
    const char* text[MESSAGE_MAX_ROWS];
    std::size_t length[MESSAGE_MAX_ROWS];  // bytes
    std::size_t cells[MESSAGE_MAX_ROWS];   // cells
    int count;
    bool more;  // the text goes on past the last row
    std::size_t width;  // the longest row in cells, "..." included
};

// The byte position that at most count cells of the text from at reach (cell_width: a
// two-cell character that would not fit whole is left for the next row), and in *cells how
// many cells they take.
std::size_t after_cells(const char* text, std::size_t at, std::size_t length, std::size_t count,
                        std::size_t* cells) {
    *cells = 0;
    while (at < length) {
        const char* p = text + at;
        const std::size_t width = static_cast<std::size_t>(cell_width(utf8_take(&p, text + length)));
        if (*cells + width > count) break;
        *cells += width;
        at = static_cast<std::size_t>(p - text);
    }
    return at;
}

MessageRows fold_message(const char* text, std::size_t length) {
    MessageRows rows = {};
    constexpr std::size_t more_cells = sizeof MESSAGE_MORE - 1;
    std::size_t at = 0;
    while (rows.count == 0 || at < length) {
        if (rows.count == MESSAGE_MAX_ROWS) {
            rows.more = true;
            const int last = rows.count - 1;
            if (rows.cells[last] + more_cells > MESSAGE_ROW_LIMIT) {
                std::size_t start = static_cast<std::size_t>(rows.text[last] - text);
                rows.length[last] = after_cells(text, start, length, MESSAGE_ROW_LIMIT - more_cells, &rows.cells[last]) - start;
            }
            if (rows.cells[last] + more_cells > rows.width) rows.width = rows.cells[last] + more_cells;
            break;
        }
        std::size_t cells = 0;
        std::size_t end = after_cells(text, at, length, MESSAGE_ROW_LIMIT, &cells);
        std::size_t next = end;
        if (end < length) {
            // The last blank that a row may end at (the row is the text before it). A blank
            // is one byte and never part of another character, so bytes are stepped over.
            std::size_t blank = end;
            while (blank > at && text[blank] != ' ') --blank;
            std::size_t row_end = blank;
            while (row_end > at && text[row_end - 1] == ' ') --row_end;
            if (row_end > at) {
                end = next = row_end;
                cells = static_cast<std::size_t>(text_cells(text + at, text + end));
            }
            while (next < length && text[next] == ' ') ++next;
        }
        rows.text[rows.count] = text + at;
        rows.length[rows.count] = end - at;
        rows.cells[rows.count] = cells;
        if (cells > rows.width) rows.width = cells;
        ++rows.count;
        at = next;
    }
    return rows;
}

}  // namespace

// The window stands at row 10, column 10, as wide as its longest row and eight columns
// more, as high as its rows and two more; the cells under it are read one by one before
// drawing and written back after the key, the characters cut by its edges whole.
void show_message(const char* text) {
    if (!text) text = "";
    if (observers.message_sink) {
        observers.message_sink(text);
        return;
    }
    const std::size_t length = std::strlen(text);
    const MessageRows rows = fold_message(text, length);
    const std::size_t width = rows.width + MESSAGE_MARGIN;
    const int16_t height = static_cast<int16_t>(rows.count + 2);
    std::unique_ptr<VideoCell[]> saved = alloc_cells(std::size_t(height) * width);

    CursorState cursor = {};
    scr_get_cursor(&cursor);
    scr_move_cursor(25, 0);  // below the visible rows
    if (!saved) {
        sys_write(STREAM_ERR, text, length);
        scr_set_cursor(&cursor);
        return;
    }
    const int16_t cols = wrap16(static_cast<int32_t>(width));
    for (int16_t r = 0; r < height; ++r) scr_read_row(&saved[std::size_t(r) * width], MESSAGE_ROW + r, MESSAGE_COL, cols);

    draw_border(MESSAGE_ATTR, MESSAGE_ROW, MESSAGE_COL, cols, height);
    for (int r = 0; r < rows.count; ++r)
        scr_write_string(wrap16(MESSAGE_ROW + 1 + r), MESSAGE_COL + 1, rows.text[r], MESSAGE_ATTR,
                         rows.text[r] + rows.length[r]);
    if (rows.more)
        scr_write_string(wrap16(MESSAGE_ROW + rows.count),
                         wrap16(MESSAGE_COL + 1 + static_cast<int32_t>(rows.cells[rows.count - 1])), MESSAGE_MORE,
                         MESSAGE_ATTR);
    con_key_read();

    for (int16_t r = 0; r < height; ++r) scr_write_row(&saved[std::size_t(r) * width], MESSAGE_ROW + r, MESSAGE_COL, cols);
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
        utf8_mend_cut(fallback);
        if (observers.message_sink) observers.message_sink(fallback);
        else sys_write(STREAM_ERR, fallback, std::strlen(fallback));
        return;
    }
    std::vsnprintf(line.get(), MESSAGE_BUFFER_SIZE, format, args);
    va_end(args);
    utf8_mend_cut(line.get());
    blank_controls(line.get());
    show_message(line.get());
}

void blank_controls(char* text) {
    for (char* p = text; *p; ++p)
        if (*p == '\n' || *p == '\t') *p = ' ';
}
