#include "console/video_memory.h"

#include <gtest/gtest.h>

// Pages beyond page 0 read blank until written, whatever their memory held; a write fills
// each page it reaches, and a reset makes them blank again.
TEST(VideoMemory, PagesBeyondTheFirstAreBlankUntilWritten) {
    VideoMemory video;
    video_reset(&video);
    for (int i = VIDEO_PAGE_CELLS; i < VIDEO_CELLS; ++i) video.cells[i] = video_cell_of_word(0xAAAA);
    auto at = [&](unsigned offset) { return video_read(&video, uint8_t(offset / 80), uint8_t(offset % 80)); };
    EXPECT_EQ(at(2 * VIDEO_PAGE_CELLS), VIDEO_BLANK);
    video_write(&video, 76, 60, video_cell_of_word(0x1E41), 8);  // offsets 6140 to 6147: the end of page 2, the start of page 3
    for (unsigned offset : {6139u, 6148u, 4096u, 8191u}) EXPECT_EQ(at(offset), VIDEO_BLANK) << offset;
    for (unsigned offset = 6140; offset < 6148; ++offset) EXPECT_EQ(at(offset), video_cell_of_word(0x1E41)) << offset;
    EXPECT_EQ(at(4 * VIDEO_PAGE_CELLS), VIDEO_BLANK);  // a page not written
    EXPECT_EQ(video_cell(&video, VIDEO_CELLS - 1), VIDEO_BLANK);
    video_reset(&video);
    EXPECT_EQ(at(6144), VIDEO_BLANK);
}
