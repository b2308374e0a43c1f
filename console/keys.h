// Key codes: what the keyboard service returns, scan code << 8 | character code for the keys
// of the BIOS table, and a typed character beyond ASCII marked as such. Every key code that
// the system names is here; the decoders, the menu loop and the line editor take their codes
// from this one table.
#pragma once
#include <cstdint>

// A key code wide enough for any Unicode character. The BIOS codes all lie below 0x10000; a
// typed character from U+0080 on is KEY_CHARACTER | character, a bit above the 21 bits of a
// character, so that no character is ever taken for a BIOS code (U+0110 is not Esc's scan
// code with 0x10, U+0100 no extended key).
using KeyCode = uint32_t;
constexpr KeyCode KEY_CHARACTER = 0x01000000;
constexpr uint32_t KEY_CHARACTER_MASK = 0x1FFFFF;
static_assert(KEY_CHARACTER > 0xFFFF && (KEY_CHARACTER & KEY_CHARACTER_MASK) == 0);

// The extended keys: a scan code and character code 0.
constexpr KeyCode KEY_UP = 0x4800, KEY_DOWN = 0x5000, KEY_LEFT = 0x4B00, KEY_RIGHT = 0x4D00;
constexpr KeyCode KEY_HOME = 0x4700, KEY_END = 0x4F00, KEY_PGUP = 0x4900, KEY_PGDN = 0x5100;
constexpr KeyCode KEY_INSERT = 0x5200, KEY_DELETE = 0x5300, KEY_BACKTAB = 0x0F00;
constexpr KeyCode KEY_F1 = 0x3B00, KEY_F2 = 0x3C00, KEY_F3 = 0x3D00, KEY_F4 = 0x3E00, KEY_F5 = 0x3F00;
constexpr KeyCode KEY_F6 = 0x4000, KEY_F7 = 0x4100, KEY_F8 = 0x4200, KEY_F9 = 0x4300, KEY_F10 = 0x4400;
constexpr KeyCode KEY_F11 = 0x8500, KEY_F12 = 0x8600;
// The keys that give a control character, and the space bar.
constexpr KeyCode KEY_ENTER = 0x1C0D, KEY_CTRL_ENTER = 0x1C0A, KEY_TAB = 0x0F09;
constexpr KeyCode KEY_BACKSPACE = 0x0E08, KEY_CTRL_BACKSPACE = 0x0E7F, KEY_ESC = 0x011B;
constexpr KeyCode KEY_CTRL_C = 0x2E03, KEY_CTRL_D = 0x2004;
constexpr KeyCode KEY_CTRL_BACKSLASH = 0x2B1C, KEY_CTRL_BRACKET = 0x1B1D;  // Ctrl-\, Ctrl-]
constexpr KeyCode KEY_CTRL_CARET = 0x071E, KEY_CTRL_UNDERSCORE = 0x0C1F;   // Ctrl-^, Ctrl-_
constexpr KeyCode KEY_SPACE = 0x3920;

// The two halves of a BIOS key code. An extended key has character code 0. A marked
// character has neither: ask key_is_character first, or take key_character.
constexpr uint8_t key_scan(KeyCode key) { return static_cast<uint8_t>(key >> 8); }
constexpr uint8_t key_char(KeyCode key) { return static_cast<uint8_t>(key & 0xFF); }
constexpr uint8_t EXTENDED_KEY_CHAR = 0;

// The characters that the control keys type, for the readers that dispatch on the character
// a key types (key_character), so that a typed character beyond ASCII is none of them.
constexpr uint32_t CHAR_BACKSPACE = key_char(KEY_BACKSPACE), CHAR_ENTER = key_char(KEY_ENTER);
constexpr uint32_t CHAR_LINE_FEED = key_char(KEY_CTRL_ENTER), CHAR_ESC = key_char(KEY_ESC);
constexpr uint32_t CHAR_CTRL_C = key_char(KEY_CTRL_C), CHAR_CTRL_D = key_char(KEY_CTRL_D);
constexpr uint32_t CHAR_TAB = key_char(KEY_TAB);

// Whether the key is a typed character beyond ASCII (marked), rather than a BIOS code.
constexpr bool key_is_character(KeyCode key) { return (key & KEY_CHARACTER) != 0; }
// The character a key types: a marked key's character (from U+0080 on), a BIOS code's
// character code (ASCII, control characters included), 0 for an extended key.
constexpr uint32_t key_character(KeyCode key) {
    return key_is_character(key) ? key & KEY_CHARACTER_MASK : key_char(key);
}

// The key code of a character typed alone: for ASCII, a printable character or a control
// character with the scan code of its key on a US keyboard (0 for codes that no key gives);
// from U+0080 on, the marked character when the screen shows it (video_glyph: in one cell or
// two) or it is a mark of width zero (which joins the character before it), else 0: a
// character that the screen does not show (a C1 control) is dropped, and so is every typed
// control character beyond ASCII, which can act as no key of the table.
KeyCode key_for_char(uint32_t ch);
// The key code of Alt and a letter (character code 0).
KeyCode key_for_alt_letter(uint8_t letter);
// A to Z or a to z: the letters among the character codes.
constexpr bool is_letter(uint32_t ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }
