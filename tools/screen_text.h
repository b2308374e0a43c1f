// The simulated screen as text: the 25 lines of page 0 in UTF-8, optionally with their
// colours as SGR. Written into a caller's buffer without allocating, so that it can also be
// printed from a signal handler when a run times out.
#pragma once
#include <cstddef>

#include "console/video_memory.h"

// Room for the longest screen format_screen writes: every cell with its own SGR.
constexpr std::size_t SCREEN_TEXT_SIZE = VIDEO_ROWS * (VIDEO_COLUMNS * 24 + 8) + 1;

// Writes the 25 lines, each ended by a newline, into out (size bytes, NUL-terminated, cut at
// size - 1) and returns the length written. Plain lines lose their trailing blanks; with
// ansi every line starts with the full SGR of its first cell ("ESC [0;fg;bg m", ";5" when
// blinking), changes it where the attribute changes, and ends with "ESC [0m".
std::size_t format_screen(const VideoMemory* video, bool ansi, char* out, std::size_t size);

// Room for the largest picture format_svg writes.
constexpr std::size_t SCREEN_SVG_SIZE = VIDEO_ROWS * VIDEO_COLUMNS * 160 + 4096;

// Writes the 80 x 25 screen as an SVG picture into out (size bytes, NUL-terminated, cut at
// size - 1) and returns the length: 9 x 16 pixel cells in the exact VGA colours, one rect
// (of class "cell") for each run of cells of the same background on a row, one text for
// each run of glyphs of the same colour, the glyphs a terminal shows for the code page
// bytes, the cursor drawn in its look when it is visible on the screen. A blinking cell is
// drawn in its bright phase: the foreground with intensity.
std::size_t format_svg(const VideoMemory* video, char* out, std::size_t size);
