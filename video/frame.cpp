// Frames and the saving of screen rectangles.
#include "video/frame.h"

#include <iterator>

#include "program/limits.h"

namespace {

// The six characters of a frame style, code page 437.
struct BorderChars {
    uint8_t horizontal, vertical, top_left, top_right, bottom_left, bottom_right;
};

// Double line; blanks; and two identical single-line styles that keep the double vertical
// line (186) on the sides.
constexpr BorderChars border_styles[] = {
    {205, 186, 201, 187, 200, 188},
    {32, 32, 32, 32, 32, 32},
    {196, 186, 218, 191, 192, 217},
    {196, 186, 218, 191, 192, 217},
};
static_assert(std::size(border_styles) == 4);

// width - 2 as a run length; a frame narrower than 3 has no inner runs.
int16_t inner_count(int16_t width) {
    int32_t n = int32_t(width) - 2;
    return n > 0 ? int16_t(n) : int16_t(0);
}

}  // namespace

// Top row, then each inner row, then the bottom row, each piece one run, in that order:
// a height of 1 draws the bottom row over the top one.
void draw_border(uint16_t style, int16_t row, int16_t col, int16_t width, int16_t height) {
    const BorderChars& b = border_styles[style & 3];
    const uint16_t attr = style & 0xFF00;
    const int16_t inner = inner_count(width);
    const int16_t inner_col = wrap16(col + 1);
    const int16_t right_col = wrap16(col + width - 1);

    scr_write_run(make_glyph_cell(b.top_left, attr), row, col, 1);
    scr_write_run(make_glyph_cell(b.horizontal, attr), row, inner_col, inner);
    scr_write_run(make_glyph_cell(b.top_right, attr), row, right_col, 1);
    for (int32_t r = int32_t(row) + 1; r <= int32_t(row) + height - 2; ++r) {
        scr_write_run(make_glyph_cell(b.vertical, attr), wrap16(r), col, 1);
        scr_write_run(make_cell(' ', attr), wrap16(r), inner_col, inner);
        scr_write_run(make_glyph_cell(b.vertical, attr), wrap16(r), right_col, 1);
    }
    const int16_t bottom = wrap16(row + height - 1);
    scr_write_run(make_glyph_cell(b.bottom_left, attr), bottom, col, 1);
    scr_write_run(make_glyph_cell(b.horizontal, attr), bottom, inner_col, inner);
    scr_write_run(make_glyph_cell(b.bottom_right, attr), bottom, right_col, 1);
}

// Row r of the rectangle is the buffer slice from cell (r - row) * width.
int16_t scr_save_area(ScreenSave* save) {
    VideoCell* buffer = save->buffer.get();
    if (!buffer || save->width <= 0) return 0;
    for (int32_t r = 0; r < save->height; ++r)
        scr_read_row(buffer + r * save->width, wrap16(save->row + r), save->col, save->width);
    return 0;
}

int16_t scr_restore_area(ScreenSave* save) {
    const VideoCell* buffer = save->buffer.get();
    if (!buffer || save->width <= 0) return 0;
    for (int32_t r = 0; r < save->height; ++r)
        scr_write_row(buffer + r * save->width, wrap16(save->row + r), save->col, save->width);
    return 0;
}
