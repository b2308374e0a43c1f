// The text-mode video layer: every cell the system draws, saves or restores passes through it.
#include "video/video.h"

#include "text/cell_width.h"
#include "text/utf8.h"

#include "console/console.h"
#include "program/limits.h"

// Only the low bytes of rows and columns reach the console: a column past 255 comes back
// round, and one past 79 lies on the next row of video memory.
static uint8_t low_byte(int32_t v) { return static_cast<uint8_t>(v); }

// The page is always 0 as read; row and column are widened from bytes with their sign.
void scr_get_cursor(CursorState* cursor) {
    uint16_t look = 0;
    uint8_t row = 0, col = 0;
    con_get_cursor(&look, &row, &col);
    cursor->page = 0;
    cursor->look = static_cast<int16_t>(look);
    cursor->row = static_cast<int8_t>(row);
    cursor->col = static_cast<int8_t>(col);
}

// The look is applied before the position.
void scr_set_cursor(const CursorState* cursor) {
    con_set_look(static_cast<uint16_t>(cursor->look));
    con_move_cursor(low_byte(cursor->page), low_byte(cursor->row), low_byte(cursor->col));
}

void scr_move_cursor(int16_t row, int16_t col) { con_move_cursor(0, low_byte(row), low_byte(col)); }

namespace {

// Joins the mark to the character that ends in the cell before (r, c): its cell (its first
// cell when a two-cell character's) and its continuation take the joined character.
void join_mark(uint8_t r, uint8_t c, uint32_t mark) {
    uint8_t at = uint8_t(c - 1);
    VideoCell cell = con_read_cell(r, at);
    if (video_cell_continues(cell) && at > 0) {
        at = uint8_t(at - 1);
        cell = con_read_cell(r, at);
    }
    const uint32_t joined = video_char_join(video_cell_char(cell), mark);
    if (joined == video_cell_char(cell)) return;
    const uint8_t attr = video_cell_attr(cell);
    const bool wide = video_cell_wide(cell);
    con_write_cells(r, at, video_cell_make(joined, attr), 1);
    if (wide) con_write_cells(r, uint8_t(at + 1), video_continuation(joined, attr), 1);
}

}  // namespace

int16_t scr_put_char(int16_t row, int16_t col, uint32_t ch, uint16_t attr, int32_t room, int32_t from) {
    uint8_t r = low_byte(row);
    uint8_t c = low_byte(col);
    con_move_cursor(0, r, c);
    const int width = cell_width(ch);
    if (width == 0) {
        if (from >= 0 && from < col) {
            join_mark(r, c, ch);
            return 0;
        }
        ch = 0xFFFD;
    }
    if (width != 2) {
        con_write_cells(r, c, make_cell(ch, attr), 1);
        return 1;
    }
    if (c % VIDEO_COLUMNS == VIDEO_COLUMNS - 1 || (room >= 0 && room < 2)) {
        con_write_cells(r, c, make_cell(' ', attr), 1);
        return 1;
    }
    con_write_cells(r, c, make_cell(ch, attr), 1);
    con_move_cursor(0, r, uint8_t(c + 1));
    con_write_cells(r, uint8_t(c + 1), video_continuation(ch, uint8_t(attr >> 8)), 1);
    return 2;
}

void scr_write_string(int16_t row, int16_t col, const char* text, uint16_t attr, const char* end) {
    int32_t c = col;
    for (const char* p = text; *p && (end == nullptr || p < end);)
        c += scr_put_char(row, wrap16(c), utf8_take(&p, end), attr, -1, col);
}

// One positioning and one write of count cells; a count of 0 or less positions the cursor
// and writes nothing.
void scr_write_run(VideoCell cell, int16_t row, int16_t col, int16_t count) {
    con_move_cursor(0, low_byte(row), low_byte(col));
    if (count > 0) con_write_cells(low_byte(row), low_byte(col), cell, count);
}

VideoCell scr_read_cell(int16_t row, int16_t col) {
    con_move_cursor(0, low_byte(row), low_byte(col));
    return con_read_cell(low_byte(row), low_byte(col));
}

void scr_read_row(VideoCell* buffer, int16_t row, int16_t col, int16_t count) {
    for (int16_t i = 0; i < count; ++i) buffer[i] = scr_read_cell(row, wrap16(col + i));
}

void scr_write_row(const VideoCell* buffer, int16_t row, int16_t col, int16_t count) {
    if (count <= 0) return;
    // The character of a continuation that begins the row, before it.
    if (video_cell_continues(buffer[0]) && video_char_blank(video_cell_char(scr_read_cell(row, wrap16(col - 1))))) {
        VideoCell lead = video_cell_make(video_cell_char(buffer[0]) & VIDEO_CHAR_BITS, video_cell_attr(buffer[0]));
        con_write_cells(low_byte(row), low_byte(col - 1), lead, 1);
    }
    for (int16_t i = 0; i < count; ++i) {
        uint8_t c = low_byte(col + i);
        con_move_cursor(0, low_byte(row), c);
        con_write_cells(low_byte(row), c, buffer[i], 1);
    }
    // The continuation of a two-cell character that ends the row, after it.
    VideoCell last = buffer[count - 1];
    if (video_cell_wide(last) && video_char_blank(video_cell_char(con_read_cell(low_byte(row), low_byte(col + count))))) {
        uint32_t ch = video_cell_char(last);
        con_write_cells(low_byte(row), low_byte(col + count), video_continuation(ch, video_cell_attr(last)), 1);
    }
}
