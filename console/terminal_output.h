// The terminal backend's output, as pure functions over plain data: PC attributes as SGR
// colours, the cursor's look, and the escape output that brings a terminal from what it
// shows to what the video memory holds, in the style console/terminal_style.h gives.
#pragma once
#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/terminal_style.h"
#include "console/video_memory.h"

// The 24-bit VGA colour (0xRRGGBB) of a PC colour 0-15.
uint32_t vga_rgb(int pc_color);

// Whether monochrome shows the attribute in reverse video: its background (blink bit aside)
// is lighter than its foreground.
bool monochrome_reversed(uint8_t attr);

// Room for the longest SGR sequence write_sgr writes: a full one in 24-bit colour with bold,
// reverse and blink.
constexpr std::size_t SGR_SIZE_MAX = 48;

// Writes the SGR sequence that changes the terminal's attribute from `shown` to `attr` into
// out (SGR_SIZE_MAX bytes of room, no NUL) and returns its length: only the parameters that
// differ, nothing when nothing does; with shown -1 (not known) a full one starting with 0,
// "ESC [0;fg;bg m" in the ANSI colours, ";5" before the m when blinking.
std::size_t write_sgr(char* out, int shown, uint8_t attr, ColorMode mode);
// The same, appended to out.
void append_sgr(std::string* out, int shown, uint8_t attr, ColorMode mode);

// Whether a blank drawn in attribute `shown` looks the same as one in `attr` (only the
// background, and in monochrome the reverse video, can be seen of it).
bool blank_looks_same(int shown, uint8_t attr, ColorMode mode);

// The cursor's look from the start line (high byte) and end line (low byte): hidden when
// the start line has bit 0x20 set or lies below the end line, a block for a start line of
// 0-3 and an end line of 7 or more, an underline otherwise.
enum CursorShape { CURSOR_HIDDEN = 0, CURSOR_UNDERLINE = 1, CURSOR_BLOCK = 2 };
CursorShape cursor_shape(uint16_t look);

// The sequence that gives the cursor a shape (underline or block): DECSCUSR with blinking
// shapes, or the Linux console's own; and the one that puts back the terminal's own shape.
const char* cursor_shape_sequence(CursorShape shape, bool linux_console);
const char* cursor_shape_reset(bool linux_console);

// What the terminal shows, as far as the console knows it.
struct TerminalView {
    VideoCell cells[SCREEN_CELLS];
    bool known[SCREEN_CELLS];    // false: the terminal may show anything there
    bool touched[SCREEN_CELLS];  // written by the system since the last drawing
    int16_t rows;                // the terminal's size
    int16_t cols;
    bool notice_shown;           // a terminal too small shows the notice instead, once
    int16_t cursor_row;          // the terminal's cursor, -1 when not known
    int16_t cursor_col;
    int16_t attr;                // the SGR attribute in effect, -1 when not known
    int16_t shape;               // the CursorShape last sent (not hidden), -1 when none
    int16_t visible;             // the cursor shown 1, hidden 0, not known -1
};

// A terminal of the given size that shows nothing known yet: every cell is sent. In a
// terminal larger than the screen the screen stands at its top left, so that a command's
// absolute cursor moves and its clear land where they land on the screen.
void view_reset(TerminalView* view, int16_t rows, int16_t cols);
// Whether the whole 80 x 25 screen fits in the terminal.
bool view_fits(const TerminalView* view);
// The notice that a terminal or console window of cols x rows, too small for the screen,
// shows on its first row: "menurun needs 80 x 25; this terminal is C x R", cut to cols.
std::string size_notice(int cols, int rows);
// The terminal showed foreign output: nothing is known of its cells, its cursor or its
// attribute, and only the cells the system writes from now on are sent.
void view_forget(TerminalView* view);
// Marks the visible cells among count cells (at most VIDEO_CELLS) from the video offset as
// written.
void view_touch(TerminalView* view, unsigned offset, long count);

// Appends the escape output that makes the terminal show page 0 of the video memory at the
// terminal's top left: every cell that differs from what the terminal shows or was written while
// it was not known, then the cursor at the video cursor with its look (hidden, but still
// placed, when it lies outside the screen); the cells around the screen are never written.
// In a terminal too small for the screen, the terminal is cleared once and shows the
// notice "menurun needs 80 x 25; this terminal is C x R" on its first row instead, with
// the cursor hidden. Updates the view to what the terminal shows.
void render_view(TerminalView* view, const VideoMemory* video, const OutputStyle* style,
                 std::string* out);
