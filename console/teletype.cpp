// The ANSI teletype over the video memory: a command's output and the system's own stream
// text shown at the cursor, as the colour console driver showed them.
#include <cstring>

#include "console/teletype.h"

#include "console/video_memory.h"

#include "text/cell_width.h"
#include "text/utf8.h"
namespace {

void touch_all(bool* touched) {
    if (touched)
        for (int i = 0; i < VIDEO_ROWS * VIDEO_COLUMNS; ++i) touched[i] = true;
}

void scroll_up(VideoMemory* video) {
    VideoCell* cells = video->cells;
    std::memmove(cells, cells + VIDEO_COLUMNS,
                 sizeof(VideoCell) * VIDEO_COLUMNS * (VIDEO_ROWS - 1));
    uint8_t attr = video_cell_attr(cells[(VIDEO_ROWS - 1) * VIDEO_COLUMNS]);
    for (int c = 0; c < VIDEO_COLUMNS; ++c)
        cells[(VIDEO_ROWS - 1) * VIDEO_COLUMNS + c] = video_cell_make(' ', attr);
}

void line_feed(VideoMemory* video, bool* touched) {
    if (video->row >= VIDEO_ROWS - 1) {
        video->row = VIDEO_ROWS - 1;
        scroll_up(video);
        touch_all(touched);
    } else {
        ++video->row;
    }
}

// ANSI's colour order (red first) to the PC's (blue first): the red and blue bits swap.
uint8_t pc_colour(unsigned ansi) { return uint8_t((ansi & 2) | (ansi & 1) << 2 | (ansi & 4) >> 2); }

uint8_t teletype_attribute(const TeletypeState* tty) {
    uint8_t fg = tty->reverse ? tty->background : tty->foreground;
    uint8_t bg = tty->reverse ? tty->foreground : tty->background;
    return uint8_t(bg << 4 | fg | (tty->bright ? 0x08 : 0) | (tty->blink ? 0x80 : 0));
}

// Writes the cell count times from the visible offset on, as video_write does, and marks
// the cells written, and a cell on either side whose half of a two-cell character the
// write blanked.
void write_at(VideoMemory* video, unsigned offset, VideoCell cell, int count, bool* touched) {
    constexpr unsigned screen = VIDEO_ROWS * VIDEO_COLUMNS;
    const unsigned end = offset + unsigned(count);
    const VideoCell before = offset > 0 ? video->cells[offset - 1] : 0;
    const VideoCell after = end < screen ? video->cells[end] : 0;
    video_write(video, uint8_t(offset / VIDEO_COLUMNS), uint8_t(offset % VIDEO_COLUMNS), cell, count);
    if (!touched) return;
    for (unsigned at = offset; at < end && at < screen; ++at) touched[at] = true;
    if (offset > 0 && video->cells[offset - 1] != before) touched[offset - 1] = true;
    if (end < screen && video->cells[end] != after) touched[end] = true;
}

void blank_cells(VideoMemory* video, unsigned from, unsigned to, bool* touched) {
    if (to > from) write_at(video, from, video_cell_make(' ', teletype_attribute(&video->teletype)), int(to - from), touched);
}

// A parameter as a count or position: a missing or zero one is 1.
int parameter_or_one(const TeletypeState* tty, int index) {
    if (index >= tty->count || tty->parameters[index] == 0) return 1;
    return tty->parameters[index];
}

int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

void select_graphic_rendition(TeletypeState* tty) {
    int count = tty->count ? tty->count : 1;  // ESC [ m is ESC [ 0 m
    for (int i = 0; i < count; ++i) {
        unsigned n = i < tty->count ? tty->parameters[i] : 0;
        if (n == 0) {
            tty->foreground = 7;
            tty->background = 0;
            tty->bright = tty->blink = tty->reverse = false;
        } else if (n == 1) {
            tty->bright = true;
        } else if (n == 5) {
            tty->blink = true;
        } else if (n == 7) {
            tty->reverse = true;
        } else if (n >= 30 && n <= 37) {
            tty->foreground = pc_colour(n - 30);
        } else if (n >= 40 && n <= 47) {
            tty->background = pc_colour(n - 40);
        }
    }
    tty->coloured = true;
}

// Acts for the complete sequence ending in final.
void run_sequence(VideoMemory* video, uint8_t final, bool* touched) {
    TeletypeState* tty = &video->teletype;
    if (tty->ignored) return;
    int row = video->row < VIDEO_ROWS ? video->row : VIDEO_ROWS - 1;
    int col = video->col < VIDEO_COLUMNS ? video->col : VIDEO_COLUMNS - 1;
    switch (final) {
        case 'H': case 'f':
            row = parameter_or_one(tty, 0) - 1;
            col = parameter_or_one(tty, 1) - 1;
            break;
        case 'A': row -= parameter_or_one(tty, 0); break;
        case 'B': row += parameter_or_one(tty, 0); break;
        case 'C': col += parameter_or_one(tty, 0); break;
        case 'D': col -= parameter_or_one(tty, 0); break;
        case 'J':
        case 'K': {
            // 0 (or none) from the cursor on, 1 up to the cursor and it, 2 all: of the
            // screen for J, of the cursor's row for K. 2J also homes the cursor.
            unsigned at = unsigned(row * VIDEO_COLUMNS + col);
            bool screen = final == 'J';
            unsigned first = screen ? 0 : unsigned(row * VIDEO_COLUMNS);
            unsigned end = screen ? unsigned(VIDEO_ROWS * VIDEO_COLUMNS) : first + VIDEO_COLUMNS;
            unsigned form = tty->count > 0 ? tty->parameters[0] : 0;
            if (form == 0) blank_cells(video, at, end, touched);
            else if (form == 1) blank_cells(video, first, at + 1, touched);
            else if (form == 2) blank_cells(video, first, end, touched);
            if (!(screen && form == 2)) return;
            row = col = 0;
            break;
        }
        case 's':
            tty->saved_row = uint8_t(row);
            tty->saved_col = uint8_t(col);
            return;
        case 'u':
            row = tty->saved_row;
            col = tty->saved_col;
            break;
        case 'm': select_graphic_rendition(tty); return;
        default: return;
    }
    video->row = uint8_t(clamp(row, 0, VIDEO_ROWS - 1));
    video->col = uint8_t(clamp(col, 0, VIDEO_COLUMNS - 1));
}

// Takes one byte of an ESC [ sequence; false when the byte is no part of one (a control
// byte), which ends the sequence and is then shown as any byte is.
bool sequence_byte(VideoMemory* video, uint8_t ch, bool* touched) {
    TeletypeState* tty = &video->teletype;
    if (ch >= '0' && ch <= '9') {
        if (tty->count == 0) tty->count = 1;
        if (tty->count <= TELETYPE_PARAMETERS) {
            uint16_t& n = tty->parameters[tty->count - 1];
            if (n < 1000) n = uint16_t(n * 10 + (ch - '0'));  // larger numbers clamp anyway
        }
    } else if (ch == ';') {
        if (tty->count == 0) tty->count = 1;  // a missing first number
        if (tty->count < 255) ++tty->count;
        if (tty->count <= TELETYPE_PARAMETERS) tty->parameters[tty->count - 1] = 0;
    } else if ((ch >= 0x3A && ch <= 0x3F) || (ch >= 0x20 && ch <= 0x2F)) {
        tty->ignored = true;  // private markers (?), sub-parameters (:) and intermediates
    } else if (ch >= 0x40 && ch <= 0x7E) {
        if (tty->count > TELETYPE_PARAMETERS) tty->count = TELETYPE_PARAMETERS;
        tty->phase = TELETYPE_TEXT;
        run_sequence(video, ch, touched);
    } else {
        tty->phase = TELETYPE_TEXT;
        return false;
    }
    return true;
}

void show_char(VideoMemory* video, uint32_t ch, bool* touched);

void show_byte(VideoMemory* video, uint8_t ch, bool* touched) {
    switch (ch) {
        case '\r': video->col = 0; break;
        case '\n': line_feed(video, touched); break;
        case '\t': {
            int next = (video->col / 8 + 1) * 8;
            if (next >= VIDEO_COLUMNS) {
                video->col = 0;
                line_feed(video, touched);
            } else {
                video->col = uint8_t(next);
            }
            break;
        }
        case '\b':
            if (video->col > 0) --video->col;
            break;
        case 7:
        case 0: break;
        default: show_char(video, video_char_of_byte(ch), touched);
    }
}

// Shows a character at the cursor and moves on, wrapping and scrolling.
// Joins a mark to the character before the cursor on its row: its cell, and its
// continuation when it is a two-cell character's. False when the cursor stands at the row's
// start.
bool join_before_cursor(VideoMemory* video, uint32_t mark, bool* touched) {
    if (video->col == 0 || video->row >= VIDEO_ROWS) return false;
    unsigned offset = video_offset(video->row, uint8_t(video->col - 1));
    if (video_cell_continues(video->cells[offset]) && video->col > 1) --offset;
    const VideoCell cell = video->cells[offset];
    const uint32_t joined = video_char_join(video_cell_char(cell), mark);
    const uint8_t attr = video_cell_attr(cell);
    const bool wide = video_cell_wide(cell);
    write_at(video, offset, video_cell_make(joined, attr), 1, touched);
    if (wide) write_at(video, offset + 1, video_continuation(joined, attr), 1, touched);
    return true;
}

void show_char(VideoMemory* video, uint32_t ch, bool* touched) {
    // A mark joins the character before it; one at a row's start shows as U+FFFD.
    if (cell_width(ch) == 0) {
        if (video->col < VIDEO_COLUMNS && join_before_cursor(video, ch, touched)) return;
        ch = 0xFFFD;
    }
    // A two-cell character takes its cell and the next, as a terminal shows it: one that
    // would stand in the last column goes to the next row.
    const int width = cell_width(ch) == 2 ? 2 : 1;
    if (video->col + width > VIDEO_COLUMNS) {
        video->col = 0;
        line_feed(video, touched);
    }
    if (video->row >= VIDEO_ROWS) video->row = VIDEO_ROWS - 1;
    unsigned offset = video_offset(video->row, video->col);
    uint8_t attr = video->teletype.coloured ? teletype_attribute(&video->teletype)
                                            : video_cell_attr(video->cells[offset]);
    write_at(video, offset, video_cell_make(ch, attr), 1, touched);
    if (width == 2) write_at(video, offset + 1, video_continuation(ch, attr), 1, touched);
    video->col = uint8_t(video->col + width - 1);
    if (++video->col >= VIDEO_COLUMNS) {
        video->col = 0;
        line_feed(video, touched);
    }
}

// Shows the bytes held of a character that did not come whole, each as its code page glyph.
void flush_pending(VideoMemory* video, bool* touched) {
    TeletypeState* tty = &video->teletype;
    for (uint8_t i = 0; i < tty->pending_count; ++i) show_byte(video, tty->pending[i], touched);
    tty->pending_count = 0;
}

// Takes one byte of a command's text outside a sequence. Output that is UTF-8 shows its
// characters, a character split across writes once whole; a byte that starts none shows as
// its code page glyph, as every byte does in output that is not UTF-8.
void command_text_byte(VideoMemory* video, uint8_t ch, bool* touched) {
    TeletypeState* tty = &video->teletype;
    if (!tty->utf8 || (ch < 0x80 && tty->pending_count == 0)) return show_byte(video, ch, touched);
    tty->pending[tty->pending_count++] = ch;
    while (tty->pending_count > 0) {
        const char* p = reinterpret_cast<const char*>(tty->pending);
        uint32_t c = 0;
        int16_t n = utf8_decode_char(p, p + tty->pending_count, &c);
        if (n == UTF8_CUT) return;  // the rest is on its way
        if (n > 1) show_char(video, c, touched);
        else show_byte(video, tty->pending[0], touched);  // ASCII, a NUL or a stray byte
        uint8_t used = uint8_t(n > 1 ? n : 1);
        tty->pending_count = uint8_t(tty->pending_count - used);
        for (uint8_t i = 0; i < tty->pending_count; ++i) tty->pending[i] = tty->pending[i + used];
    }
}

// Takes one byte of a command's output: ESC [ sequences act, as the colour console
// driver read them; every other byte is shown.
void command_byte(VideoMemory* video, uint8_t ch, bool* touched) {
    TeletypeState* tty = &video->teletype;
    if (tty->phase == TELETYPE_SEQUENCE && sequence_byte(video, ch, touched)) return;
    if (tty->phase == TELETYPE_ESCAPE) {
        tty->phase = TELETYPE_TEXT;
        if (ch == '[') {
            tty->phase = TELETYPE_SEQUENCE;
            tty->ignored = false;
            tty->count = 0;
            for (uint16_t& p : tty->parameters) p = 0;
            return;
        }
        show_byte(video, 0x1B, touched);  // a lone ESC is its glyph
    }
    if (ch == 0x1B) {
        flush_pending(video, touched);
        tty->phase = TELETYPE_ESCAPE;
        return;
    }
    command_text_byte(video, ch, touched);
}

}  // namespace

void video_teletype_begin(VideoMemory* video, bool utf8) {
    video->teletype.utf8 = utf8;
    video->teletype.pending_count = 0;
}

void video_teletype(VideoMemory* video, const char* data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) command_byte(video, static_cast<uint8_t>(data[i]), nullptr);
}

// A text-mode stream writes the newline as CR LF.
void video_stream_text(VideoMemory* video, const char* data, std::size_t n, StreamSource source,
                       bool* touched) {
    const char* end = data + n;
    for (const char* p = data; p < end;) {
        // The system's own text is UTF-8: its characters show as themselves, the bytes below
        // 128 as the teletype shows them outside a sequence.
        uint32_t c = 0;
        int16_t length = source == STREAM_FROM_SYSTEM ? utf8_decode_char(p, end, &c) : 1;
        if (length > 1) {
            show_char(video, c, touched);
            p += length;
            continue;
        }
        uint8_t ch = static_cast<uint8_t>(*p++);
        void (*show)(VideoMemory*, uint8_t, bool*) = source == STREAM_FROM_COMMAND ? command_byte : show_byte;
        if (ch == '\n') show(video, '\r', touched);
        show(video, ch, touched);
    }
}

