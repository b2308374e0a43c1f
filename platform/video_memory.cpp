/*
 * Keeps a text screen as an array of character-and-attribute cells and prints on it as a teletype.
 * Direct reads and writes find their cell through video_offset and leave the cursor alone.
 * Teletype output starts at the cursor and advances it byte by byte, with line_feed either
 * stepping down a row or scrolling the visible rows.
 */
#include <cstring>

#include "platform/video_memory.h"

void video_reset(VideoMemory* video) {
    for (uint16_t& c : video->cells) c = VIDEO_BLANK;
    video->look = VIDEO_START_LOOK;
    video->row = 0;
    video->col = 0;
}

unsigned video_offset(uint8_t row, uint8_t col) {
    // Row 255, column 255 gives 20655, which wraps to 4271, so no pair of bytes indexes outside
    // the array.
    return (unsigned(row) * VIDEO_COLUMNS + col) % VIDEO_CELLS;
}

void video_write(VideoMemory* video, uint8_t row, uint8_t col, uint16_t cell, int count) {
    unsigned offset = video_offset(row, col);
    for (int i = 0; i < count; ++i) video->cells[(offset + i) % VIDEO_CELLS] = cell;
}

uint16_t video_read(const VideoMemory* video, uint8_t row, uint8_t col) {
    return video->cells[video_offset(row, col)];
}

namespace {

void touch_all(bool* touched) {
    if (touched)
        for (int i = 0; i < VIDEO_ROWS * VIDEO_COLUMNS; ++i) touched[i] = true;
}

void scroll_up(VideoMemory* video) {
    uint16_t* cells = video->cells;
    std::memmove(cells, cells + VIDEO_COLUMNS,
                 sizeof(uint16_t) * VIDEO_COLUMNS * (VIDEO_ROWS - 1));
    // The move leaves the old bottom row in place, so the new blank row takes its attribute from
    // that row's first cell.
    uint16_t attr = cells[(VIDEO_ROWS - 1) * VIDEO_COLUMNS] & 0xFF00;
    for (int c = 0; c < VIDEO_COLUMNS; ++c)
        cells[(VIDEO_ROWS - 1) * VIDEO_COLUMNS + c] = uint16_t(attr | ' ');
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

}  // namespace

void video_teletype(VideoMemory* video, const char* data, std::size_t n) {
    video_teletype_touching(video, data, n, nullptr);
}

void video_teletype_touching(VideoMemory* video, const char* data, std::size_t n, bool* touched) {
    for (std::size_t i = 0; i < n; ++i) {
        // Unsigned, so that a byte such as 0x82 cannot sign-extend into the attribute when it is
        // ORed into the cell.
        uint8_t ch = static_cast<uint8_t>(data[i]);
        switch (ch) {
            case '\r': video->col = 0; break;
            case '\n': line_feed(video, touched); break;
            case '\t': {
                // Column 5 goes to 8 and column 8 to 16; from 72 on the result is 80, which wraps
                // to the next line.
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
            default: {
                // The cursor may have been set off the screen, so it is brought back before the
                // write.
                if (video->col >= VIDEO_COLUMNS) {
                    video->col = 0;
                    line_feed(video, touched);
                }
                if (video->row >= VIDEO_ROWS) video->row = VIDEO_ROWS - 1;
                unsigned offset = video_offset(video->row, video->col);
                video->cells[offset] = uint16_t((video->cells[offset] & 0xFF00) | ch);
                if (touched && offset < unsigned(VIDEO_ROWS * VIDEO_COLUMNS)) touched[offset] = true;
                // The wrap comes at once, so a glyph at row 24, column 79 already scrolls the
                // screen.
                if (++video->col >= VIDEO_COLUMNS) {
                    video->col = 0;
                    line_feed(video, touched);
                }
            }
        }
    }
}
