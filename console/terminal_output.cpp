// The terminal backend's output, as pure functions over plain data.
#include "console/terminal_output.h"

#include <cstring>

#include "base/decimal.h"
#include "console/terminal_glyphs.h"
#include "text/utf8.h"

namespace {

// ANSI's colour order for the PC's: black, blue, green, cyan, red, magenta, brown, white.
const int ansi_of_pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

const uint32_t vga_palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// How a PC attribute shows in a colour mode. In monochrome the colours are -1.
struct Look {
    int fg;
    int bg;
    bool bold;
    bool reverse;
    bool blink;
};

long luminance(int pc_color) {
    // Each level fits a long of any width.
    auto rgb = static_cast<long>(vga_palette[pc_color & 15]);
    return 299L * (rgb >> 16) + 587L * ((rgb >> 8) & 0xFF) + 114L * (rgb & 0xFF);
}

}  // namespace

bool monochrome_reversed(uint8_t attr) { return luminance((attr >> 4) & 7) > luminance(attr & 15); }

namespace {

Look look_of(uint8_t attr, ColorMode mode) {
    Look look = {attr & 15, (attr >> 4) & 7, false, false, (attr & 0x80) != 0};
    if (mode == COLOR_NONE) {
        look.reverse = monochrome_reversed(attr);
        look.bold = (attr & 8) != 0;
        look.fg = look.bg = -1;
    }
    return look;
}

void append_number(std::string* out, int value) {
    char digits[DECIMAL_DIGITS_MAX];
    out->append(digits, write_decimal(digits, static_cast<uint32_t>(value)));
}

// An SGR sequence being built in a caller's buffer of SGR_SIZE_MAX bytes.
struct SgrText {
    char* out;
    std::size_t used;
};

void sgr_put(SgrText* t, const char* text) {
    std::size_t n = std::strlen(text);
    std::memcpy(t->out + t->used, text, n);
    t->used += n;
}

void sgr_number(SgrText* t, uint32_t value) { t->used += write_decimal(t->out + t->used, value); }

void sgr_rgb(SgrText* t, const char* lead, int pc_color) {
    uint32_t rgb = vga_palette[pc_color & 15];
    sgr_put(t, lead);
    sgr_number(t, rgb >> 16);
    sgr_put(t, ";");
    sgr_number(t, (rgb >> 8) & 0xFF);
    sgr_put(t, ";");
    sgr_number(t, rgb & 0xFF);
}

void sgr_fg(SgrText* t, int fg, ColorMode mode) {
    if (mode == COLOR_TRUE) return sgr_rgb(t, "38;2;", fg);
    sgr_number(t, static_cast<uint32_t>((fg < 8 ? 30 : 90) + ansi_of_pc[fg & 7]));
}

void sgr_bg(SgrText* t, int bg, ColorMode mode) {
    if (mode == COLOR_TRUE) return sgr_rgb(t, "48;2;", bg);
    sgr_number(t, static_cast<uint32_t>(40 + ansi_of_pc[bg & 7]));
}

// Starts the next parameter of a sequence being built.
void next_param(SgrText* t, bool* first) {
    sgr_put(t, *first ? "\x1b[" : ";");
    *first = false;
}

// The bytes that show a cell's character: UTF-8, or the ASCII stand-in; the character 0
// shows as a blank. Returns their count.
std::size_t glyph_bytes(uint32_t ch, bool utf8, char* out) {
    if (!utf8) {
        out[0] = glyph_ascii(video_char_base(ch));
        return 1;
    }
    return static_cast<std::size_t>(video_glyph_utf8(video_glyph(ch), out));
}

void append_glyph(std::string* out, uint32_t ch, bool utf8) {
    char bytes[VIDEO_GLYPH_BYTES_MAX];
    out->append(bytes, glyph_bytes(ch, utf8, bytes));
}

// Whether showing the cell takes a change of the terminal's attribute: not for a blank, of
// which the change would not be seen.
bool needs_sgr(const TerminalView* view, VideoCell cell, ColorMode mode) {
    uint8_t attr = video_cell_attr(cell);
    return view->attr != attr && !(video_char_blank(video_cell_char(cell)) && blank_looks_same(view->attr, attr, mode));
}

// The number of bytes that "Esc [ n X" takes.
std::size_t move_length(int n) { return n == 1 ? 3 : n < 10 ? 4 : n < 100 ? 5 : 6; }

void append_relative(std::string* out, int n, char direction) {
    out->append("\x1b[");
    if (n != 1) append_number(out, n);
    out->push_back(direction);
}

// Whether the cells from the cursor up to (not including) col, which the terminal shows
// as the video memory holds them, are cheaper to write again than to jump over.
bool gap_is_cheaper(const TerminalView* view, const VideoMemory* video, int row, int col,
                    const OutputStyle* style) {
    int gap = col - view->cursor_col;
    std::size_t bytes = 0;
    for (int c = view->cursor_col; c < col; ++c) {
        int i = row * VIDEO_COLUMNS + c;
        VideoCell cell = video->cells[i];
        if (!view->known[i] || view->cells[i] != cell || needs_sgr(view, cell, style->color)) return false;
        if (video_cell_wide(cell) || video_cell_continues(cell)) return false;  // a jump keeps pairs whole
        char glyph[VIDEO_GLYPH_BYTES_MAX];
        bytes += glyph_bytes(video_cell_char(cell), style->utf8, glyph);
        if (bytes > move_length(gap)) return false;
    }
    return true;
}

// Moves the terminal's cursor to (row, col), a cell inside the terminal, the short way.
void move_to(TerminalView* view, const VideoMemory* video, int row, int col,
             const OutputStyle* style, std::string* out) {
    bool known = view->cursor_row >= 0 && view->cursor_col >= 0;
    if (known && view->cursor_row == row && view->cursor_col == col) return;
    if (known && view->cursor_row == row && view->cursor_col < col) {
        if (gap_is_cheaper(view, video, row, col, style)) {
            for (int c = view->cursor_col; c < col; ++c)
                append_glyph(out, video_cell_char(video->cells[row * VIDEO_COLUMNS + c]), style->utf8);
        } else {
            append_relative(out, col - view->cursor_col, 'C');
        }
    } else if (known && view->cursor_row == row) {
        if (col == 0) out->push_back('\r');
        else append_relative(out, view->cursor_col - col, 'D');
    } else if (known && view->cursor_row + 1 == row && col == 0) {
        out->append("\r\n");  // never at the bottom row: row lies inside the terminal
    } else if (known && view->cursor_row + 1 == row && view->cursor_col == col) {
        out->push_back('\n');
    } else {
        out->append("\x1b[");
        if (row != 0 || col != 0) append_number(out, row + 1);
        if (col != 0) {
            out->push_back(';');
            append_number(out, col + 1);
        }
        out->push_back('H');
    }
    view->cursor_row = static_cast<int16_t>(row);
    view->cursor_col = static_cast<int16_t>(col);
}

void place_cursor(TerminalView* view, const VideoMemory* video, const OutputStyle* style,
                  std::string* out) {
    bool inside = video->row < VIDEO_ROWS && video->col < VIDEO_COLUMNS;
    CursorShape shape = cursor_shape(video->look);
    bool visible = inside && shape != CURSOR_HIDDEN;
    if (!visible && view->visible != 0) {
        out->append("\x1b[?25l");
        view->visible = 0;
    }
    // A hidden cursor still goes to its cell: screen readers follow the terminal's cursor.
    if (inside) move_to(view, video, video->row, video->col, style, out);
    if (!visible) return;
    if (view->shape != shape) {
        out->append(cursor_shape_sequence(shape, style->linux_console));
        view->shape = static_cast<int16_t>(shape);
    }
    if (view->visible != 1) {
        out->append("\x1b[?25h");
        view->visible = 1;
    }
}

// Clears the terminal and writes the notice on its first row, cut to the terminal's width.
void show_notice(TerminalView* view, std::string* out) {
    out->append("\x1b[0m\x1b[H\x1b[2J\x1b[?25l");
    out->append(size_notice(view->cols, view->rows));
    view->notice_shown = true;
    view->visible = 0;
    view->attr = -1;
    view->cursor_row = view->cursor_col = -1;
    view->shape = -1;
}

}  // namespace

std::string size_notice(int cols, int rows) {
    std::string notice = "menurun needs 80 x 25; this terminal is ";
    append_number(&notice, cols);
    notice.append(" x ");
    append_number(&notice, rows);
    if (cols > 0 && notice.size() > static_cast<std::size_t>(cols)) notice.resize(static_cast<std::size_t>(cols));
    return notice;
}

uint32_t vga_rgb(int pc_color) { return vga_palette[pc_color & 15]; }

std::size_t write_sgr(char* out, int shown, uint8_t attr, ColorMode mode) {
    Look want = look_of(attr, mode);
    SgrText t = {out, 0};
    bool first = true;
    if (shown < 0 || shown > 0xFF) {
        sgr_put(&t, "\x1b[0");
        if (mode != COLOR_NONE) {
            sgr_put(&t, ";");
            sgr_fg(&t, want.fg, mode);
            sgr_put(&t, ";");
            sgr_bg(&t, want.bg, mode);
        }
        if (want.bold) sgr_put(&t, ";1");
        if (want.reverse) sgr_put(&t, ";7");
        if (want.blink) sgr_put(&t, ";5");
        sgr_put(&t, "m");
        return t.used;
    }
    Look had = look_of(static_cast<uint8_t>(shown), mode);
    if (had.fg != want.fg) {
        next_param(&t, &first);
        sgr_fg(&t, want.fg, mode);
    }
    if (had.bg != want.bg) {
        next_param(&t, &first);
        sgr_bg(&t, want.bg, mode);
    }
    if (had.bold != want.bold) {
        next_param(&t, &first);
        sgr_put(&t, want.bold ? "1" : "22");
    }
    if (had.reverse != want.reverse) {
        next_param(&t, &first);
        sgr_put(&t, want.reverse ? "7" : "27");
    }
    if (had.blink != want.blink) {
        next_param(&t, &first);
        sgr_put(&t, want.blink ? "5" : "25");
    }
    if (!first) sgr_put(&t, "m");
    return t.used;
}

void append_sgr(std::string* out, int shown, uint8_t attr, ColorMode mode) {
    char sgr[SGR_SIZE_MAX];
    out->append(sgr, write_sgr(sgr, shown, attr, mode));
}

bool blank_looks_same(int shown, uint8_t attr, ColorMode mode) {
    if (shown < 0 || shown > 0xFF) return false;
    Look had = look_of(static_cast<uint8_t>(shown), mode);
    Look want = look_of(attr, mode);
    return had.bg == want.bg && had.reverse == want.reverse;
}

CursorShape cursor_shape(uint16_t look) {
    unsigned start = look >> 8, end = look & 0xFF;
    if ((start & 0x20) != 0 || start > end) return CURSOR_HIDDEN;
    if (start <= 3 && end >= 7) return CURSOR_BLOCK;
    return CURSOR_UNDERLINE;
}

const char* cursor_shape_sequence(CursorShape shape, bool linux_console) {
    if (linux_console) return shape == CURSOR_BLOCK ? "\x1b[?6c" : "\x1b[?2c";
    return shape == CURSOR_BLOCK ? "\x1b[1 q" : "\x1b[3 q";
}

const char* cursor_shape_reset(bool linux_console) { return linux_console ? "\x1b[?0c" : "\x1b[0 q"; }

void view_reset(TerminalView* view, int16_t rows, int16_t cols) {
    view_forget(view);
    for (bool& t : view->touched) t = true;
    view->rows = rows;
    view->cols = cols;
}

bool view_fits(const TerminalView* view) { return view->rows >= VIDEO_ROWS && view->cols >= VIDEO_COLUMNS; }

void view_forget(TerminalView* view) {
    for (int i = 0; i < SCREEN_CELLS; ++i) {
        view->known[i] = false;
        view->touched[i] = false;
    }
    view->cursor_row = view->cursor_col = -1;
    view->attr = -1;
    view->shape = -1;
    view->visible = -1;
    view->notice_shown = false;
}

void view_touch(TerminalView* view, unsigned offset, long count) {
    for (long i = 0; i < count; ++i) {
        unsigned o = (offset + static_cast<unsigned>(i)) % VIDEO_CELLS;
        if (o < static_cast<unsigned>(SCREEN_CELLS)) view->touched[o] = true;
    }
}

void render_view(TerminalView* view, const VideoMemory* video, const OutputStyle* style,
                 std::string* out) {
    if (!view_fits(view)) {
        if (!view->notice_shown) show_notice(view, out);
        return;
    }
    for (int row = 0; row < VIDEO_ROWS; ++row) {
        for (int col = 0; col < VIDEO_COLUMNS; ++col) {
            int i = row * VIDEO_COLUMNS + col;
            VideoCell cell = video->cells[i];
            // A two-cell character goes out whole, when either of its cells changed.
            const VideoCell* cells_of_row = video->cells + row * VIDEO_COLUMNS;
            int cells = video_row_pair(cells_of_row, col) ? 2 : 1;
            bool send = false;
            for (int k = i; k < i + cells; ++k)
                send = send || (view->known[k] ? view->cells[k] != video->cells[k] : view->touched[k]);
            if (!send) {
                col += cells - 1;
                continue;
            }
            move_to(view, video, row, col, style, out);
            if (needs_sgr(view, cell, style->color)) {
                uint8_t attr = video_cell_attr(cell);
                append_sgr(out, view->attr, attr, style->color);
                view->attr = attr;
            }
            append_glyph(out, video_row_glyph(cells_of_row, col), style->utf8);
            if (cells == 2 && !style->utf8) out->push_back(' ');
            for (int k = i; k < i + cells; ++k) {
                view->cells[k] = video->cells[k];
                view->known[k] = true;
                view->touched[k] = false;
            }
            col += cells - 1;
            // After the terminal's last column it holds the cursor in a pending wrap.
            view->cursor_col = int16_t(view->cursor_col + cells);
            if (view->cursor_col >= view->cols) view->cursor_row = view->cursor_col = -1;
        }
    }
    place_cursor(view, video, style, out);
}
