// The ANSI teletype: a command's output and the system's own stream text shown at the
// cursor of the video memory, as the colour console driver showed them.
#pragma once
#include <cstddef>
#include <cstdint>

struct VideoMemory;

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

