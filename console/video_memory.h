// Video memory: 8 pages of 2048 cells and the cursor of page 0, with the teletype's state
// (console/teletype.h reads and writes it).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/memory.h"
#include "console/teletype.h"
#include "text/code_pages.h"

// A cell is a character, any Unicode value (21 bits), and its attribute: attribute << 24 |
// character. video_cell_make and the two readers below are the only ones that know the layout.
using VideoCell = uint32_t;
constexpr VideoCell video_cell_make(uint32_t ch, uint8_t attr) { return VideoCell(attr) << 24 | (ch & 0x1FFFFF); }
constexpr uint32_t video_cell_char(VideoCell cell) { return cell & 0x1FFFFF; }
constexpr uint8_t video_cell_attr(VideoCell cell) { return uint8_t(cell >> 24); }

// A zero-filled block of n cells, or nullptr.
inline std::unique_ptr<VideoCell[]> alloc_cells(std::size_t n) { return alloc_array<VideoCell>(n); }

// The character that a byte of outside text stands for on its code page (text_code_page:
// the PC's glyphs below 32, a NUL as the character 0, which shows as a blank), as a command's
// output that is not UTF-8 shows it; and the byte of a cell's character on that page again
// ('?' for a character the page lacks).
uint32_t video_char_of_byte(uint8_t byte);
uint8_t video_byte_of_char(uint32_t ch);
// The character that shows a control character of the text, below 32 or 127: the PC's glyph
// of that code (☺ for 1, ○ for a tab, ⌂ for 127), as the hardware showed it on every code
// page, and a blank for 0; any other character is itself.
inline uint32_t video_pc_glyph(uint32_t ch) { return ch < 0x20 || ch == 0x7F ? cp437_unicode[ch] : ch; }
// The cell of a code page 437 cell word, attribute << 8 | code, as the PC's video memory
// held it.
inline VideoCell video_cell_of_word(uint16_t word) {
    return video_cell_make((word & 0xFF) == 0 ? 0 : cp437_unicode[word & 0xFF], uint8_t(word >> 8));
}
// The code page byte of a cell's character.
inline uint8_t video_cell_byte(VideoCell cell) { return video_byte_of_char(video_cell_char(cell)); }
// The character that shows a cell's character in one cell of a screen: the character itself
// when one cell holds it, the PC's glyph for a control below 32 or 127 (video_pc_glyph), and
// U+FFFD for a character that one cell cannot hold (two columns wide, none wide, a control
// from U+0080 on), which the cell still keeps.
uint32_t video_glyph(uint32_t ch);
// Whether a cell's character shows as a blank: the blank, the character 0, the no-break space.
constexpr bool video_char_blank(uint32_t ch) { return ch == ' ' || ch == 0 || ch == 0xA0; }

constexpr int VIDEO_COLUMNS = 80;
constexpr int VIDEO_ROWS = 25;
constexpr int VIDEO_PAGE_CELLS = 2048;
constexpr int VIDEO_CELLS = 8 * VIDEO_PAGE_CELLS;
constexpr VideoCell VIDEO_BLANK = video_cell_make(' ', 0x07);
constexpr uint16_t VIDEO_START_LOOK = 0x0607;

// The video memory and the cursor of page 0, as both consoles keep them. Page 0 holds its
// cells from the reset on; a page beyond it is blank, VIDEO_BLANK in every cell, until the
// first write to it fills it, so that its memory is not taken while nothing uses it: its
// cells are read through video_read or video_cell.
struct VideoMemory {
    VideoCell cells[VIDEO_CELLS];
    uint8_t filled_pages;  // bit k: page k holds its cells
    uint16_t look;
    uint8_t row;
    uint8_t col;
    TeletypeState teletype;
};

// Blank cells in attribute 0x07, cursor at (0, 0) with look 0x0607, the teletype in
// attribute 0x07 outside any sequence.
void video_reset(VideoMemory* video);
// Offset of (row, col): row * 80 + col of the low bytes, modulo the whole memory.
unsigned video_offset(uint8_t row, uint8_t col);
// Writes the cell count times from (row, col) on; a count of 0 or less writes nothing.
void video_write(VideoMemory* video, uint8_t row, uint8_t col, VideoCell cell, int count);
VideoCell video_read(const VideoMemory* video, uint8_t row, uint8_t col);
// The cell at an offset below VIDEO_CELLS.
VideoCell video_cell(const VideoMemory* video, unsigned offset);
// Every cell blank in attribute 0x07; the cursor, its look and the teletype stay.
void video_blank(VideoMemory* video);
