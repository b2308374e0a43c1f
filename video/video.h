// The text-mode video layer: every cell the system draws, saves or restores passes through
// these routines. Rows 0-24, columns 0-79 on page 0; only the low bytes reach the console.
#pragma once
#include <cstdint>
#include <memory>

#include "console/console.h"
#include "console/video_memory.h"

// The cursor as the video service reports and accepts it.
struct CursorState {
    int16_t page;
    int16_t look;  // start scan line << 8 | end scan line
    int16_t row;
    int16_t col;
};

constexpr int16_t INPUT_LOOK = 7;
constexpr int16_t SHIFT_LOOK = 0x0700;

// The screen rectangle under a window and its saved cells, row by row.
struct ScreenSave {
    int16_t row;
    int16_t col;
    int16_t width;
    int16_t height;
    std::unique_ptr<VideoCell[]> buffer;  // null while nothing has been saved
};

// The drawing routines hold an attribute as a word, attribute << 8, and text as UTF-8: the
// cell of a character of the text in such an attribute. The cell keeps the character as the
// text has it, a control too; the screen shows a control below 32 as the PC's glyph.
inline VideoCell make_cell(uint32_t ch, uint16_t attr) { return video_cell_make(ch, uint8_t(attr >> 8)); }
// The cell of one of the system's own code page 437 codes (the frames' lines and corners),
// which is that page's character whatever page old text is in.
inline VideoCell make_glyph_cell(uint8_t code, uint16_t attr) {
    return video_cell_of_word(uint16_t((attr & 0xFF00) | code));
}
inline uint16_t cell_attr_word(VideoCell cell) { return uint16_t(video_cell_attr(cell) << 8); }

void scr_get_cursor(CursorState* cursor);
void scr_set_cursor(const CursorState* cursor);
void scr_move_cursor(int16_t row, int16_t col);
// Each routine leaves the cursor on the last cell it positioned, not after it.
// Draws one character of the text at (row, col) and returns the cells it took (cell_width):
// a two-cell character in its cell and the continuation cell after it; one that would stand
// in the last column of a row, or of the room left (room cells from col; -1 for no bound),
// is not drawn and a blank takes that column (1). A mark of width zero joins the character
// of the text drawn before col (video_char_join), when the text was drawn from a column
// before col (from; -1 when no character of it stands before col) and takes no cell (0);
// one with no character before it shows as U+FFFD (1).
int16_t scr_put_char(int16_t row, int16_t col, uint32_t ch, uint16_t attr, int32_t room = -1, int32_t from = -1);
// scr_write_string writes the characters of text up to its NUL, or up to end when given,
// each as scr_put_char draws it.
void scr_write_string(int16_t row, int16_t col, const char* text, uint16_t attr, const char* end = nullptr);
void scr_write_run(VideoCell cell, int16_t row, int16_t col, int16_t count);
VideoCell scr_read_cell(int16_t row, int16_t col);
void scr_read_row(VideoCell* buffer, int16_t row, int16_t col, int16_t count);
// Writes the cells of a row that scr_read_row read. A two-cell character cut by either end
// of the row is put back whole where the cell beyond that end is a blank (the other half
// that a window over it blanked).
void scr_write_row(const VideoCell* buffer, int16_t row, int16_t col, int16_t count);
