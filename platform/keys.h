// Key codes: what the keyboard service returns, scan code << 8 | character code. Every key
// code that the system names is here; the decoder, the menu loop and the line editor take
// their codes from this one table.
#pragma once
#include <cstdint>

// The extended keys: a scan code and character code 0.
constexpr uint16_t KEY_UP = 0x4800, KEY_DOWN = 0x5000, KEY_LEFT = 0x4B00, KEY_RIGHT = 0x4D00;
constexpr uint16_t KEY_HOME = 0x4700, KEY_END = 0x4F00, KEY_PGUP = 0x4900, KEY_PGDN = 0x5100;
constexpr uint16_t KEY_INSERT = 0x5200, KEY_DELETE = 0x5300, KEY_BACKTAB = 0x0F00;
constexpr uint16_t KEY_F1 = 0x3B00, KEY_F2 = 0x3C00, KEY_F3 = 0x3D00, KEY_F4 = 0x3E00, KEY_F5 = 0x3F00;
constexpr uint16_t KEY_F6 = 0x4000, KEY_F7 = 0x4100, KEY_F8 = 0x4200, KEY_F9 = 0x4300, KEY_F10 = 0x4400;
constexpr uint16_t KEY_F11 = 0x8500, KEY_F12 = 0x8600;
// The keys that give a control character, and the space bar.
constexpr uint16_t KEY_ENTER = 0x1C0D, KEY_CTRL_ENTER = 0x1C0A, KEY_TAB = 0x0F09;
constexpr uint16_t KEY_BACKSPACE = 0x0E08, KEY_CTRL_BACKSPACE = 0x0E7F, KEY_ESC = 0x011B;
constexpr uint16_t KEY_CTRL_C = 0x2E03, KEY_CTRL_D = 0x2004;
constexpr uint16_t KEY_CTRL_BACKSLASH = 0x2B1C, KEY_CTRL_BRACKET = 0x1B1D;  // Ctrl-\, Ctrl-]
constexpr uint16_t KEY_CTRL_CARET = 0x071E, KEY_CTRL_UNDERSCORE = 0x0C1F;   // Ctrl-^, Ctrl-_
constexpr uint16_t KEY_SPACE = 0x3920;

// The two halves of a key code. An extended key has character code 0.
constexpr uint8_t key_scan(uint16_t key) { return static_cast<uint8_t>(key >> 8); }
constexpr uint8_t key_char(uint16_t key) { return static_cast<uint8_t>(key & 0xFF); }
constexpr uint8_t EXTENDED_KEY_CHAR = 0;

// The key code of a printable ASCII character or a control character typed alone, with the
// scan code of its key on a US keyboard; 0 for codes that no key gives.
uint16_t key_for_char(uint8_t ch);
// The key code of Alt and a letter (character code 0).
uint16_t key_for_alt_letter(uint8_t letter);
// A to Z or a to z: the letters among the character codes.
constexpr bool is_letter(uint8_t ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }
