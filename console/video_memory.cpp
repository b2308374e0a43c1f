// Video memory: 8 pages of 2048 cells and the cursor of page 0.
#include "console/video_memory.h"

#include "text/cell_width.h"
#include "text/code_pages.h"
#include "text/compose.h"
#include "text/locale_text.h"
#include "text/utf8.h"

// Keeps the screen's cells in pages that are filled on first use, and works out what each cell
// shows. Writes go through video_write, which mends split two-cell characters on both sides and
// stores through cell_at; reads go through video_cell, which answers VIDEO_BLANK for an unfilled
// page. Characters with marks are numbers into one table shared by every VideoMemory, which
// video_char_join extends. video_reset has to come first, since the other calls rely on
// filled_pages.
uint32_t video_char_of_byte(uint8_t byte) { return byte == 0 ? 0 : code_page_unicode(text_code_page(), byte); }

uint8_t video_byte_of_char(uint32_t ch) {
    if (ch < 0x80) return uint8_t(ch);
    int16_t byte = code_page_byte(text_code_page(), ch);
    return byte < 0 ? uint8_t('?') : uint8_t(byte);
}

uint32_t video_glyph(uint32_t ch) {
    if (ch < 0x80) return video_pc_glyph(ch);
    if (ch > VIDEO_CHAR_BITS) return 0xFFFD;
    if (video_char_cluster(ch)) {
        // A cluster shows as itself where its character does.
        uint32_t base = video_char_base(ch);
        // A tab with a mark gives U+FFFD, because video_glyph turns the tab into another
        // character.
        return video_glyph(base) == base ? ch : 0xFFFD;
    }
    // Every character of a code page from U+00A0 on takes one cell, as the tests hold against
    // the Unicode library: the frames and the letters of the text's page are answered here,
    // so that the library's tables are not paged in for the screen's usual characters.
    if (ch >= 0xA0 && (code_page_byte(&code_pages[0], ch) >= 0 || code_page_byte(text_code_page(), ch) >= 0))
        return ch;
    return cell_width(ch) == 2 || unicode_one_cell(ch) ? ch : 0xFFFD;
}

bool video_cell_wide(VideoCell cell) {
    uint32_t ch = video_cell_char(cell);
    // A continuation is not reduced to its base, so its value stays at 0x200000 or above and fails
    // the upper bound below.
    if (video_char_cluster(ch) && !video_char_continues(ch)) ch = video_char_base(ch);
    return ch >= 0x300 && ch < VIDEO_CLUSTER_FIRST && cell_width(ch) == 2;
}

namespace {

struct Cluster {
    uint32_t base;
    uint32_t marks[VIDEO_MARKS_MAX];  // 0 after the last
};
// Entries are only appended, never moved or removed, because cells hold their numbers.
Cluster clusters[VIDEO_CLUSTERS];
int cluster_count = 0;

const Cluster* cluster_of(uint32_t ch) {
    // A number with no entry yet gives nullptr, which video_char_base turns into U+FFFD and
    // video_char_marks into no marks.
    uint32_t index = (ch & VIDEO_CHAR_BITS) - VIDEO_CLUSTER_FIRST;
    return index < uint32_t(cluster_count) ? &clusters[index] : nullptr;
}

}  // namespace

uint32_t video_char_base(uint32_t ch) {
    if (!video_char_cluster(ch)) return ch & VIDEO_CHAR_BITS;
    const Cluster* cluster = cluster_of(ch);
    return cluster ? cluster->base : 0xFFFD;
}

int video_char_marks(uint32_t ch, uint32_t* marks) {
    const Cluster* cluster = video_char_cluster(ch) ? cluster_of(ch) : nullptr;
    int n = 0;
    for (; cluster && n < VIDEO_MARKS_MAX && cluster->marks[n] != 0; ++n) marks[n] = cluster->marks[n];
    return n;
}

uint32_t video_char_join(uint32_t ch, uint32_t mark) {
    const uint32_t continues = ch & VIDEO_CONTINUATION;
    // The marks start as zeros, so unused places compare equal in the search below.
    Cluster wanted = {video_char_base(ch), {}};
    int n = video_char_marks(ch, wanted.marks);
    if (n == 0) {
        // Composition is tried only for the first mark, and the result must keep the width, or the
        // character would no longer fit the cells it occupies.
        if (uint32_t composed = unicode_compose(wanted.base, mark); composed != 0 && cell_width(composed) == cell_width(wanted.base))
            return composed | continues;
    }
    // This return also keeps the next store inside the array.
    if (n == VIDEO_MARKS_MAX) return ch;
    wanted.marks[n] = mark;
    // Reusing an equal entry is what lets cells be compared as plain words; the order of the marks
    // counts.
    for (int i = 0; i < cluster_count; ++i) {
        const Cluster& c = clusters[i];
        if (c.base == wanted.base && c.marks[0] == wanted.marks[0] && c.marks[1] == wanted.marks[1] && c.marks[2] == wanted.marks[2])
            return (VIDEO_CLUSTER_FIRST + uint32_t(i)) | continues;
    }
    if (cluster_count == VIDEO_CLUSTERS) return ch;
    clusters[cluster_count] = wanted;
    // The first cluster is 0x110000 and the last possible one 0x110FFF, well below the
    // continuation bit.
    return (VIDEO_CLUSTER_FIRST + uint32_t(cluster_count++)) | continues;
}

int video_glyph_utf8(uint32_t glyph, char* out) {
    int n = utf8_encode_char(video_char_cluster(glyph) ? video_char_base(glyph) : glyph, out);
    uint32_t marks[VIDEO_MARKS_MAX];
    int count = video_char_marks(glyph, marks);
    for (int i = 0; i < count; ++i) n += utf8_encode_char(marks[i], out + n);
    return n;
}

bool video_row_pair(const VideoCell* row, int col) {
    // The column check keeps a character in column 79 from pairing with the first cell of the next
    // row. U+4E00 pairs only with 0x204E00.
    return col < VIDEO_COLUMNS - 1 && video_cell_wide(row[col]) &&
           video_cell_char(row[col + 1]) == (video_cell_char(row[col]) | VIDEO_CONTINUATION);
}

uint32_t video_row_glyph(const VideoCell* row, int col) {
    VideoCell cell = row[col];
    if (video_cell_continues(cell)) return col > 0 && video_row_pair(row, col - 1) ? 0 : 0xFFFD;
    if (video_cell_wide(cell)) return video_row_pair(row, col) ? video_cell_char(cell) : 0xFFFD;
    return video_glyph(video_cell_char(cell));
}

namespace {

unsigned page_of(unsigned offset) { return offset / VIDEO_PAGE_CELLS; }

// Overwrites whatever the page's memory held before marking it filled, so stale cells never become
// readable.
void fill_page(VideoMemory* video, unsigned page) {
    VideoCell* cells = video->cells + page * VIDEO_PAGE_CELLS;
    for (int i = 0; i < VIDEO_PAGE_CELLS; ++i) cells[i] = VIDEO_BLANK;
    video->filled_pages = uint8_t(video->filled_pages | 1u << page);
}

}  // namespace

void video_reset(VideoMemory* video) {
    // Clearing the bits is enough to blank pages 1 to 7; their cells are left untouched.
    video->filled_pages = 0;
    fill_page(video, 0);
    video->look = VIDEO_START_LOOK;
    video->row = 0;
    video->col = 0;
    video->teletype = TeletypeState{};
    video->teletype.foreground = 7;
}

unsigned video_offset(uint8_t row, uint8_t col) {
    // Row 255, column 255 gives 20655, which wraps to 4271.
    return (unsigned(row) * VIDEO_COLUMNS + col) % VIDEO_CELLS;
}

namespace {

VideoCell* cell_at(VideoMemory* video, unsigned offset) {
    // Wrapping here lets a long run in video_write continue from the last cell to the first.
    offset %= VIDEO_CELLS;
    if (!(video->filled_pages >> page_of(offset) & 1)) fill_page(video, page_of(offset));
    return video->cells + offset;
}

VideoCell half_blank(VideoCell cell) { return video_cell_make(' ', video_cell_attr(cell)); }

}  // namespace

// Mends the left neighbour, stores the run, then mends the right neighbour. A two-cell character
// must be written first cell first, since its continuation is checked against what already stands
// to its left.
void video_write(VideoMemory* video, uint8_t row, uint8_t col, VideoCell cell, int count) {
    if (count <= 0) return;
    unsigned offset = video_offset(row, col);
    // The memory is a ring: the cell before offset 0 is 16383.
    unsigned before = (offset + VIDEO_CELLS - 1) % VIDEO_CELLS;
    if (video_cell_continues(cell)) {
        // A continuation stands only beside its character, and only once.
        VideoCell lead = video_cell(video, before);
        bool beside = video_cell_wide(lead) && (video_cell_char(lead) | VIDEO_CONTINUATION) == video_cell_char(cell);
        if (!beside || count > 1) {
            if (beside) *cell_at(video, before) = half_blank(lead);
            // The recursion goes one level deep, as the blank passed on is no continuation.
            return video_write(video, row, col, half_blank(cell), count);
        }
    } else if (video_cell_continues(video_cell(video, offset))) {
        // The cell on the left loses its right half.
        VideoCell lead = video_cell(video, before);
        if (video_cell_wide(lead)) *cell_at(video, before) = half_blank(lead);
    }
    for (int i = 0; i < count; ++i) *cell_at(video, offset + unsigned(i)) = cell;
    // The cell on the right loses its left half, unless it is the continuation of the
    // two-cell character just written again over its own first cell.
    unsigned next = (offset + unsigned(count)) % VIDEO_CELLS;
    // Read after the run is stored, so a run that wraps round the whole memory sees its own cells
    // here.
    VideoCell after = video_cell(video, next);
    if (video_cell_continues(after) &&
        !(count == 1 && video_cell_wide(cell) && video_cell_char(after) == (video_cell_char(cell) | VIDEO_CONTINUATION)))
        *cell_at(video, next) = half_blank(after);
}

VideoCell video_cell(const VideoMemory* video, unsigned offset) {
    // Reading does not fill the page, so looking at an unused page costs no memory.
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
