// Video memory: 8 pages of 2048 cells and the cursor of page 0.
#include "console/video_memory.h"

#include "text/cell_width.h"
#include "text/code_pages.h"
#include "text/locale_text.h"

uint32_t video_char_of_byte(uint8_t byte) { return byte == 0 ? 0 : code_page_unicode(text_code_page(), byte); }

uint8_t video_byte_of_char(uint32_t ch) {
    if (ch < 0x80) return uint8_t(ch);
    int16_t byte = code_page_byte(text_code_page(), ch);
    return byte < 0 ? uint8_t('?') : uint8_t(byte);
}

uint32_t video_glyph(uint32_t ch) {
    if (ch < 0x80) return video_pc_glyph(ch);
    // Every character of a code page from U+00A0 on takes one cell, as the tests hold against
    // the Unicode library: the frames and the letters of the text's page are answered here,
    // so that the library's tables are not paged in for the screen's usual characters.
    if (ch >= 0xA0 && (code_page_byte(&code_pages[0], ch) >= 0 || code_page_byte(text_code_page(), ch) >= 0))
        return ch;
    return unicode_one_cell(ch) ? ch : 0xFFFD;
}

namespace {

unsigned page_of(unsigned offset) { return offset / VIDEO_PAGE_CELLS; }

void fill_page(VideoMemory* video, unsigned page) {
    VideoCell* cells = video->cells + page * VIDEO_PAGE_CELLS;
    for (int i = 0; i < VIDEO_PAGE_CELLS; ++i) cells[i] = VIDEO_BLANK;
    video->filled_pages = uint8_t(video->filled_pages | 1u << page);
}

}  // namespace

void video_reset(VideoMemory* video) {
    video->filled_pages = 0;
    fill_page(video, 0);
    video->look = VIDEO_START_LOOK;
    video->row = 0;
    video->col = 0;
    video->teletype = TeletypeState{};
    video->teletype.foreground = 7;
}

unsigned video_offset(uint8_t row, uint8_t col) {
    return (unsigned(row) * VIDEO_COLUMNS + col) % VIDEO_CELLS;
}

void video_write(VideoMemory* video, uint8_t row, uint8_t col, VideoCell cell, int count) {
    unsigned offset = video_offset(row, col);
    for (int i = 0; i < count; ++i) {
        unsigned at = (offset + unsigned(i)) % VIDEO_CELLS;
        if (!(video->filled_pages >> page_of(at) & 1)) fill_page(video, page_of(at));
        video->cells[at] = cell;
    }
}

VideoCell video_cell(const VideoMemory* video, unsigned offset) {
    if (!(video->filled_pages >> page_of(offset) & 1)) return VIDEO_BLANK;
    return video->cells[offset];
}

VideoCell video_read(const VideoMemory* video, uint8_t row, uint8_t col) {
    return video_cell(video, video_offset(row, col));
}

void video_blank(VideoMemory* video) {
    video->filled_pages = 0;
    fill_page(video, 0);
}
