// Video memory: 8 pages of 2048 cells and the cursor of page 0, with the teletype over them.
#pragma once
#include <cstddef>
#include <cstdint>

// A cell is character | attribute << 8.
constexpr int VIDEO_COLUMNS = 80;
constexpr int VIDEO_ROWS = 25;
constexpr int VIDEO_PAGE_CELLS = 2048;
constexpr int VIDEO_CELLS = 8 * VIDEO_PAGE_CELLS;
constexpr uint16_t VIDEO_BLANK = 0x0720;
constexpr uint16_t VIDEO_START_LOOK = 0x0607;

// The video memory and the cursor of page 0, as both consoles keep them.
struct VideoMemory {
    uint16_t cells[VIDEO_CELLS];
    uint16_t look;
    uint8_t row;
    uint8_t col;
};

// Blank cells in attribute 0x07, cursor at (0, 0) with look 0x0607.
void video_reset(VideoMemory* video);
// Offset of (row, col): row * 80 + col of the low bytes, modulo the whole memory.
unsigned video_offset(uint8_t row, uint8_t col);
// Writes the cell count times from (row, col) on; a count of 0 or less writes nothing.
void video_write(VideoMemory* video, uint8_t row, uint8_t col, uint16_t cell, int count);
uint16_t video_read(const VideoMemory* video, uint8_t row, uint8_t col);
// Shows text at the cursor as a teletype: CR to column 0, LF one row down, TAB to the next
// multiple of 8, BS one left (not past 0), BEL and NUL nothing, other bytes as glyphs in the
// attribute of the cell there; wraps past column 79 and scrolls up below row 24.
void video_teletype(VideoMemory* video, const char* data, std::size_t n);
// As video_teletype; also sets touched[offset] for every visible cell it writes, and every
// one of the 80 x 25 when it scrolls (touched: VIDEO_ROWS * VIDEO_COLUMNS flags, or nullptr).
void video_teletype_touching(VideoMemory* video, const char* data, std::size_t n, bool* touched);

