// Video memory: 8 pages of 2048 cells and the cursor of page 0, with the teletype over them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/memory.h"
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

constexpr int TELETYPE_PARAMETERS = 8;

// Where the teletype stands in an escape sequence, kept between writes so that a sequence
// split across two writes still acts once whole.
enum TeletypePhase : uint8_t { TELETYPE_TEXT = 0, TELETYPE_ESCAPE, TELETYPE_SEQUENCE };

// The teletype's state between writes: the escape sequence being read, the attribute that
// the colour sequences set, and the saved cursor.
struct TeletypeState {
    TeletypePhase phase;
    bool ignored;       // a private or intermediate byte: the sequence does nothing
    uint8_t count;      // parameters begun so far
    uint16_t parameters[TELETYPE_PARAMETERS];
    bool coloured;      // a colour sequence came: text takes its attribute, not the cell's
    uint8_t foreground; // PC colour numbers 0-7
    uint8_t background;
    bool bright;
    bool blink;
    bool reverse;
    uint8_t saved_row;
    uint8_t saved_col;
    bool utf8;               // the output is UTF-8 text: its characters show as themselves
    uint8_t pending_count;   // the bytes held of a UTF-8 character not yet whole
    uint8_t pending[4];
};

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
// Shows a command's output at the cursor as a teletype: CR to column 0, LF one row down,
// TAB to the next multiple of 8, BS one left (not past 0), BEL and NUL nothing, other
// characters (see video_teletype_begin) as themselves in the attribute of the cell there; wraps past column 79 and scrolls up below
// row 24. ESC [ sequences act as the colour console driver's did: H and f place the cursor
// (1-based row and column, a missing number is 1), A B C D move it (clamped to the screen),
// J blanks from the cursor to the end of the screen (0 or none), from the top left to the
// cursor (1) or the whole screen and homes the cursor (2), K the same within the cursor's
// row, s and u save and restore the cursor, m sets the attribute (0 resets to 0x07, 1
// bright, 5 blink, 7 reverse, 30-37 and 40-47 the colours in ANSI's order); from the first
// m on, text takes that attribute and blanks are written in it. Any other complete
// sequence does nothing; a control byte inside one ends it and acts.
void video_teletype(VideoMemory* video, const char* data, std::size_t n);
// A command's output begins: whether it is UTF-8 text (a command in a UTF-8 locale writes
// it), whose characters then show as themselves, a character split across writes once it
// is whole, and a byte that starts none as its glyph; otherwise every byte shows as its code
// page 437 glyph. Nothing is left of a character that an earlier output cut short.
void video_teletype_begin(VideoMemory* video, bool utf8);

// Whose text a standard stream carries: a command's output is read as video_teletype reads
// it; the system's own text (the getchar echo, the dump) is UTF-8 and shows each character
// at once, the bytes below 128 as the teletype shows them outside a sequence, ESC as its glyph.
enum StreamSource { STREAM_FROM_COMMAND = 0, STREAM_FROM_SYSTEM = 1 };
// Shows a standard stream's text, the newline as CR LF as a text-mode stream writes it;
// sets touched[offset] for every visible cell written, and every one of the 80 x 25 when
// the screen scrolls (touched: VIDEO_ROWS * VIDEO_COLUMNS flags, or nullptr).
void video_stream_text(VideoMemory* video, const char* data, std::size_t n, StreamSource source,
                       bool* touched);

// Every cell blank in attribute 0x07; the cursor, its look and the teletype stay.
void video_blank(VideoMemory* video);
