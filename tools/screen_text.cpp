// The simulated screen as text: the 25 lines of page 0 in UTF-8, optionally with colours.
#include "tools/screen_text.h"

#include <algorithm>
#include <cstring>

#include "base/decimal.h"
#include "console/terminal_output.h"
#include "text/utf8.h"

namespace {

// An output buffer being filled: used counts the bytes written so far and stays below size
// whenever size is not 0.
struct Writer {
    char* out;
    std::size_t size;
    std::size_t used;
};

// One byte is held back for the final NUL. Text that does not fit is dropped silently, possibly in
// the middle of a character or tag, and a size of 0 writes nothing.
void put(Writer* w, const char* data, std::size_t n) {
    for (std::size_t i = 0; i < n && w->used + 1 < w->size; ++i) w->out[w->used++] = data[i];
}

void put_number(Writer* w, int value) {
    char digits[DECIMAL_DIGITS_MAX];
    put(w, digits, write_decimal(digits, static_cast<uint32_t>(value)));
}

void put_text(Writer* w, const char* text) { put(w, text, std::strlen(text)); }

// The UTF-8 of a glyph that shows a cell (video_row_glyph).
void put_glyph_char(Writer* w, uint32_t glyph) {
    char bytes[VIDEO_GLYPH_BYTES_MAX];
    put(w, bytes, static_cast<std::size_t>(video_glyph_utf8(glyph, bytes)));
}

void put_colour(Writer* w, int pc_color) {
    static const char hex[] = "0123456789ABCDEF";
    uint32_t rgb = vga_rgb(pc_color);
    char colour[8] = {'#'};
    // Takes the colour four bits at a time from the top, with shifts 20, 16 and so on down to 0,
    // so leading zeros are kept.
    for (int i = 0; i < 6; ++i) colour[1 + i] = hex[(rgb >> (20 - 4 * i)) & 15];
    put(w, colour, 7);
}

// x="X" y="Y" for a pixel position.
void put_position(Writer* w, int x, int y) {
    put_text(w, " x=\"");
    put_number(w, x);
    put_text(w, "\" y=\"");
    put_number(w, y);
    put_text(w, "\"");
}

// The full SGR of an attribute in the ANSI colours, as the terminal backend writes it.
void put_sgr(Writer* w, uint8_t attr) {
    char sgr[SGR_SIZE_MAX];
    put(w, sgr, write_sgr(sgr, -1, attr, COLOR_ANSI));
}

}  // namespace

std::size_t format_screen(const VideoMemory* video, bool ansi, char* out, std::size_t size) {
    Writer w = {out, size, 0};
    for (int row = 0; row < VIDEO_ROWS; ++row) {
        const VideoCell* cells = video->cells + row * VIDEO_COLUMNS;
        int end = VIDEO_COLUMNS;
        if (!ansi) {
            while (end > 0) {
                uint32_t ch = video_cell_char(cells[end - 1]);
                if (ch != ' ' && ch != 0) break;
                --end;
            }
        }
        int shown = -1;
        for (int col = 0; col < end; ++col) {
            uint8_t attr = video_cell_attr(cells[col]);
            if (ansi && attr != shown) {
                put_sgr(&w, attr);
                shown = attr;
            }
            uint32_t glyph = video_row_glyph(cells, col);
            if (glyph != 0) put_glyph_char(&w, glyph);
        }
        if (ansi) put(&w, "\x1b[0m", 4);
        put(&w, "\n", 1);
    }
    if (size > 0) out[w.used] = '\0';
    return w.used;
}

namespace {

constexpr int CELL_WIDTH = 9, CELL_HEIGHT = 16, BASELINE = 12;

// The colour a cell's glyph is drawn in: blinking text in its bright phase.
int glyph_colour(uint8_t attr) { return (attr & 0x0F) | ((attr & 0x80) ? 0x08 : 0); }

uint8_t attr_at(const VideoMemory* video, int row, int col) {
    return video_cell_attr(video->cells[row * VIDEO_COLUMNS + col]);
}

// One rect for each run of cells of the same background on a row.
void put_background_runs(Writer* w, const VideoMemory* video, int row) {
    for (int col = 0; col < VIDEO_COLUMNS;) {
        int background = (attr_at(video, row, col) >> 4) & 7;
        int end = col + 1;
        while (end < VIDEO_COLUMNS && ((attr_at(video, row, end) >> 4) & 7) == background) ++end;
        put_text(w, "<rect class=\"cell\"");
        put_position(w, col * CELL_WIDTH, row * CELL_HEIGHT);
        put_text(w, " width=\"");
        put_number(w, (end - col) * CELL_WIDTH);
        put_text(w, "\" height=\"16\" fill=\"");
        put_colour(w, background);
        put_text(w, "\"/>\n");
        col = end;
    }
}

void put_glyph(Writer* w, uint32_t glyph) {
    if (video_char_blank(glyph)) put_text(w, " ");
    else if (glyph == '&') put_text(w, "&amp;");
    else if (glyph == '<') put_text(w, "&lt;");
    else if (glyph == '>') put_text(w, "&gt;");
    else put_glyph_char(w, glyph);
}

// Whether the glyph of the cell adds nothing to a run: a blank.
bool blank_cell(const VideoCell* cells, int col) { return video_char_blank(video_row_glyph(cells, col)); }

// One text for each run of glyphs of the same colour on a row, from its first glyph to its
// last, the blanks between them kept; a two-cell character is a text of its own over its
// two cells. textLength holds the run to its cells in any font; at 14.95 pixels DejaVu Sans
// Mono's own advance is the 9-pixel cell, for renderers that ignore textLength.
void put_glyph_runs(Writer* w, const VideoMemory* video, int row) {
    const VideoCell* cells = video->cells + row * VIDEO_COLUMNS;
    for (int col = 0; col < VIDEO_COLUMNS;) {
        if (blank_cell(cells, col)) {
            ++col;
            continue;
        }
        int colour = glyph_colour(video_cell_attr(cells[col]));
        int last = col;
        bool pair = video_row_pair(cells, col);
        if (pair) last = col + 1;
        for (int c = col + 1; !pair && c < VIDEO_COLUMNS; ++c) {
            if (blank_cell(cells, c)) continue;
            if (glyph_colour(video_cell_attr(cells[c])) != colour || video_row_pair(cells, c)) break;
            last = c;
        }
        put_text(w, "<text");
        put_position(w, col * CELL_WIDTH, row * CELL_HEIGHT + BASELINE);
        put_text(w, " textLength=\"");
        put_number(w, (last - col + 1) * CELL_WIDTH);
        put_text(w, "\" fill=\"");
        put_colour(w, colour);
        put_text(w, "\">");
        for (int c = col; c <= last; ++c)
            if (uint32_t glyph = video_row_glyph(cells, c)) put_glyph(w, glyph);
        put_text(w, "</text>\n");
        col = last + 1;
    }
}

}  // namespace

std::size_t format_svg(const VideoMemory* video, char* out, std::size_t size) {
    Writer w = {out, size, 0};
    put_text(&w,
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"720\" height=\"400\" viewBox=\"0 0 720 400\">\n"
             "<g shape-rendering=\"crispEdges\">\n");
    for (int row = 0; row < VIDEO_ROWS; ++row) put_background_runs(&w, video, row);
    put_text(&w,
             "</g>\n<g font-family=\"DejaVu Sans Mono, Consolas, monospace\" font-size=\"14.95\" "
             "lengthAdjust=\"spacing\" xml:space=\"preserve\">\n");
    for (int row = 0; row < VIDEO_ROWS; ++row) put_glyph_runs(&w, video, row);
    put_text(&w, "</g>\n");
    // The cursor: its scan lines (0-7 of the PC's 8-line cell, two pixels each here), in the
    // foreground colour of the cell it stands on.
    CursorShape shape = cursor_shape(video->look);
    if (shape != CURSOR_HIDDEN && video->row < VIDEO_ROWS && video->col < VIDEO_COLUMNS) {
        int end = shape == CURSOR_BLOCK ? 7 : std::min(video->look & 0x1F, 7);
        int start = shape == CURSOR_BLOCK ? 0 : std::min((video->look >> 8) & 0x1F, end);
        uint8_t attr = video_cell_attr(video->cells[video->row * VIDEO_COLUMNS + video->col]);
        put_text(&w, "<rect class=\"cursor\"");
        put_position(&w, video->col * CELL_WIDTH, video->row * CELL_HEIGHT + start * 2);
        put_text(&w, " width=\"9\" height=\"");
        put_number(&w, (end - start + 1) * 2);
        put_text(&w, "\" fill=\"");
        put_colour(&w, glyph_colour(attr));
        put_text(&w, "\"/>\n");
    }
    put_text(&w, "</svg>\n");
    if (size > 0) out[w.used] = '\0';
    return w.used;
}
