// The rules of the Windows console, as pure functions over plain data, so that they are the
// same and tested on every build: a key event as a BIOS key code, a PC attribute as a
// console attribute, the cursor's look as the console's cursor, the device names.
#pragma once
#include <cstdint>
#include <string>

#include "console/keys.h"
#include "console/video_memory.h"

// The control-key state bits of a console key event, as the console API numbers them.
constexpr uint32_t WIN_RIGHT_ALT = 0x0001, WIN_LEFT_ALT = 0x0002;
constexpr uint32_t WIN_RIGHT_CTRL = 0x0004, WIN_LEFT_CTRL = 0x0008;
constexpr uint32_t WIN_SHIFT = 0x0010, WIN_ENHANCED_KEY = 0x0100;

// The virtual keys that the mapping needs to tell apart, as the console API numbers them.
constexpr uint16_t WIN_VK_SHIFT = 0x10, WIN_VK_CONTROL = 0x11, WIN_VK_MENU = 0x12;

// What one key event of the console carries.
struct WindowsKeyEvent {
    bool down;
    uint16_t virtual_key;
    uint16_t scan_code;  // the PC keyboard's scan code
    uint32_t character;  // the character typed (a surrogate pair already joined), 0 for none
    uint32_t control;    // the control-key state
};

// The key code of the event, 0 when it gives none: an ASCII character with the event's own
// scan code (a key without a character, as the cursor keys, gives the scan code alone; F11
// and F12 take the BIOS's 0x85 and 0x86), a character beyond ASCII marked (key_for_char),
// Alt and a letter the letter's Alt code, Shift-Tab 0x0F00. Dropped: key releases (but the
// release of Alt that ends an Alt-and-numbers entry, which carries the character entered),
// the Shift, Ctrl and Alt keys alone and the other keys without a character and without a
// BIOS code, Ctrl or Alt with a key without a character, characters that one cell cannot
// hold, and control characters that no key of the table gives. AltGr (right Alt with left
// Ctrl) types its character. Where the event has no scan code (typed by another program), a
// character's scan code is the US keyboard's.
KeyCode windows_key_code(const WindowsKeyEvent& event);

// The character of a key event from its UTF-16 unit: a character beyond the first plane
// comes as two events, its high surrogate and then its low one, which *high (0 at first)
// joins into one character. False when the event is to be passed over: a high surrogate
// (kept for the low one), a low surrogate's release, and a low surrogate without its high
// one (half a character types nothing). Any other unit is the character itself.
bool windows_event_character(uint16_t* high, uint16_t unit, bool down, uint32_t* ch);

// The console attribute that shows a PC attribute. In colour it is the same byte (the
// console numbers its colours as the PC did, and the blink bit is the bright background
// that a VGA showed with blinking off); in monochrome (NO_COLOR) white on black, black on
// white where the background is the lighter colour, the intensity kept.
uint16_t windows_attribute(uint8_t pc_attr, bool monochrome);

// The UTF-16 character that shows a cell's character in one console cell: its glyph
// (video_glyph), and U+FFFD for one beyond what one UTF-16 unit holds; and
// the cell that a console character and attribute read back give: the character, a
// control character below 32 as the PC's glyph of that code, the attribute's low byte.
uint16_t windows_cell_character(uint32_t ch);
VideoCell windows_cell_from_console(uint16_t character, uint16_t attributes);

// The console's marks of the two cells of a wide character (COMMON_LVB_LEADING_BYTE and
// COMMON_LVB_TRAILING_BYTE).
constexpr uint16_t WINDOWS_LEADING = 0x0100, WINDOWS_TRAILING = 0x0200;
// The console characters of a row of the screen (its 80 cells): the character of each cell
// (windows_cell_character of what it shows, video_row_glyph), a two-cell character in both
// its cells with the leading and the trailing mark in marks (0 elsewhere).
void windows_row_characters(const VideoCell* row, uint16_t* chars, uint16_t* marks);
// The row of cells that a console row read back gives (windows_cell_from_console): a cell
// with the trailing mark, or a wide character again right after itself, is its continuation.
void windows_row_from_console(const uint16_t* chars, const uint16_t* attributes, VideoCell* row);

// What a console window of cols x rows shows: nothing but the screen at its top left when
// it holds all 80 x 25 cells (a larger window leaves the rest blank), else the notice that
// a terminal too small shows (size_notice), on its first row. Empty when the screen fits.
std::string windows_window_notice(int cols, int rows);

// The console cursor for a look: visible or not, and its height in per cent of the cell.
struct WindowsCursor {
    bool visible;
    uint32_t size;
};
WindowsCursor windows_cursor(uint16_t look);

// Whether the path names one of the devices that every Windows directory holds: NUL, CON,
// AUX, PRN, COM1 to COM9 and LPT1 to LPT9 (and CONIN$ and CONOUT$), in any letter case, as
// the last part of a path (after \, / or a drive's colon), with or without an extension and
// a colon after it.
bool windows_device_name(const char* path);
