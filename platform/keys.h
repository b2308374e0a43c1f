// Key codes: what the keyboard service returns, scan code << 8 | character code.
#pragma once
#include <cstdint>

constexpr uint16_t KEY_UP = 0x4800, KEY_DOWN = 0x5000, KEY_LEFT = 0x4B00, KEY_RIGHT = 0x4D00;
constexpr uint16_t KEY_HOME = 0x4700, KEY_END = 0x4F00, KEY_PGUP = 0x4900, KEY_PGDN = 0x5100;
constexpr uint16_t KEY_INSERT = 0x5200, KEY_DELETE = 0x5300, KEY_BACKTAB = 0x0F00;
constexpr uint16_t KEY_F1 = 0x3B00, KEY_F10 = 0x4400, KEY_F11 = 0x8500, KEY_F12 = 0x8600;
constexpr uint16_t KEY_ENTER = 0x1C0D, KEY_CTRL_ENTER = 0x1C0A, KEY_TAB = 0x0F09;
constexpr uint16_t KEY_BACKSPACE = 0x0E08, KEY_ESC = 0x011B;
constexpr uint16_t KEY_CTRL_C = 0x2E03, KEY_CTRL_D = 0x2004;

// The key code of a printable ASCII character or a control character typed alone, with the
// scan code of its key on a US keyboard; 0 for codes that no key gives.
uint16_t key_for_char(uint8_t ch);
// The key code of Alt and a letter (character code 0).
uint16_t key_for_alt_letter(uint8_t letter);
// A to Z or a to z: the letters among the character codes.
constexpr bool is_letter(uint8_t ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

