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
// character. The cells are a terminal's grid: a two-cell character (cell_width 2) stands in
// its own cell and in the continuation cell to its right, which holds the same character
// with VIDEO_CONTINUATION set, so that a saved continuation still knows its character.
// video_cell_make and the readers below are the only ones that know the layout.
using VideoCell = uint32_t;
constexpr uint32_t VIDEO_CONTINUATION = 0x200000;
constexpr uint32_t VIDEO_CHAR_BITS = 0x1FFFFF;
constexpr VideoCell video_cell_make(uint32_t ch, uint8_t attr) {
    return VideoCell(attr) << 24 | (ch & (VIDEO_CHAR_BITS | VIDEO_CONTINUATION));
}
// The cell's character; a continuation cell's is its character with VIDEO_CONTINUATION, a
// value that is no character, so that a copy of the cell stays a continuation.
constexpr uint32_t video_cell_char(VideoCell cell) { return cell & (VIDEO_CHAR_BITS | VIDEO_CONTINUATION); }
constexpr uint8_t video_cell_attr(VideoCell cell) { return uint8_t(cell >> 24); }
constexpr bool video_char_continues(uint32_t ch) { return (ch & VIDEO_CONTINUATION) != 0; }
constexpr bool video_cell_continues(VideoCell cell) { return video_char_continues(video_cell_char(cell)); }
// The continuation cell of a two-cell character.
constexpr VideoCell video_continuation(uint32_t ch, uint8_t attr) { return video_cell_make(ch | VIDEO_CONTINUATION, attr); }
// Whether the cell holds the first cell of a two-cell character.
bool video_cell_wide(VideoCell cell);

// A cell holds its character and up to VIDEO_MARKS_MAX marks of width zero that follow it in
// the text (a Thai vowel sign and tone mark, a combining accent with no composed form, a
// zero-width joiner): such a cluster is a value from VIDEO_CLUSTER_FIRST on in the cell's
// character, the number of its entry in one table of clusters that every screen shares, so
// that a cell stays one word and two cells are the same exactly when their words are. The
// table keeps each cluster once; when it is full, a further mark is left off the screen.
constexpr uint32_t VIDEO_CLUSTER_FIRST = 0x110000;
constexpr int VIDEO_MARKS_MAX = 3;
constexpr int VIDEO_CLUSTERS = 4096;
constexpr bool video_char_cluster(uint32_t ch) { return (ch & VIDEO_CHAR_BITS) >= VIDEO_CLUSTER_FIRST; }
// The character of a cell's character without its marks and its continuation mark.
uint32_t video_char_base(uint32_t ch);
// The marks of a cell's character into marks (room for VIDEO_MARKS_MAX); their number.
int video_char_marks(uint32_t ch, uint32_t* marks);
// A cell's character with a mark joined to it: the one character they compose to (NFC: e
// and U+0301 are é), else the cluster of the character, its marks and the mark; the
// character as it was when it holds VIDEO_MARKS_MAX marks or the table is full. A
// continuation stays one.
uint32_t video_char_join(uint32_t ch, uint32_t mark);
// Writes the UTF-8 of a glyph (video_glyph, video_row_glyph) and its marks into out (room for
// VIDEO_GLYPH_BYTES_MAX bytes, no NUL); returns the bytes written.
constexpr int VIDEO_GLYPH_BYTES_MAX = (VIDEO_MARKS_MAX + 1) * 4;
int video_glyph_utf8(uint32_t glyph, char* out);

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
inline uint8_t video_cell_byte(VideoCell cell) { return video_byte_of_char(video_char_base(video_cell_char(cell))); }
// The character that shows a cell's character on a screen: the character itself when it is
// shown (a two-cell character over its two cells), the PC's glyph for a control below 32 or
// 127 (video_pc_glyph), and U+FFFD for a character that is not shown (none wide, a control
// from U+0080 on, a continuation by itself), which the cell still keeps.
uint32_t video_glyph(uint32_t ch);
// Whether cell col of a row of the screen (row: its 80 cells) and the next one hold a
// two-cell character: its cell and its continuation, within the row.
bool video_row_pair(const VideoCell* row, int col);
// What cell col of a row of the screen shows: 0 for the continuation of a pair, which the
// cell before it shows; the glyph of the cell's character (video_glyph) otherwise, a
// two-cell character over its pair, and U+FFFD for a half of one that stands alone.
uint32_t video_row_glyph(const VideoCell* row, int col);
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
// Writes the cell count times from (row, col) on; a count of 0 or less writes nothing. As in
// a terminal's grid no half of a two-cell character is left: a write over either cell of
// one blanks its other cell (a blank in its attribute), and a continuation cell written
// where its character does not stand before it is written as such a blank.
void video_write(VideoMemory* video, uint8_t row, uint8_t col, VideoCell cell, int count);
VideoCell video_read(const VideoMemory* video, uint8_t row, uint8_t col);
// The cell at an offset below VIDEO_CELLS.
VideoCell video_cell(const VideoMemory* video, unsigned offset);
// Every cell blank in attribute 0x07; the cursor, its look and the teletype stay.
void video_blank(VideoMemory* video);
