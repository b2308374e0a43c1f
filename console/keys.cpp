// Key codes: what the keyboard service returns, scan code << 8 | character code, or a typed
// character marked as such.
#include "console/keys.h"

#include "console/video_memory.h"
#include "text/cell_width.h"

namespace {

// Scan codes of the US keyboard for the printable ASCII characters 32 to 126.
const uint8_t printable_scan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  //  !"#$%&'()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,                                      // 0-9
    0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, 0x03,                                                        // :;<=>?@
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,                    // A-M
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,                    // N-Z
    0x1A, 0x2B, 0x1B, 0x07, 0x0C, 0x29,                                                              // [\]^_`
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,                    // a-m
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,                    // n-z
    0x1A, 0x2B, 0x1B, 0x29,                                                                          // {|}~
};

}  // namespace

KeyCode key_for_char(uint32_t ch) {
    // Both tests feed the one choice between the marked character and 0. Past this line ch is
    // below 0x80.
    if (ch >= 0x80) return video_glyph(ch) == ch || unicode_width(ch) == 0 ? KEY_CHARACTER | ch : 0;
    // These codes must be matched before the Ctrl-letter rule: Tab is 9, as Ctrl-I is, and would
    // otherwise come out as 0x1709 instead of 0x0F09.
    switch (ch) {
        // Without this case 0 would pick the backquote's scan code and give 0x2900, which reads as
        // an extended key.
        case 0: return 0;
        case key_char(KEY_BACKSPACE): return KEY_BACKSPACE;
        case key_char(KEY_TAB): return KEY_TAB;
        case key_char(KEY_CTRL_ENTER): return KEY_CTRL_ENTER;
        case key_char(KEY_ENTER): return KEY_ENTER;
        case key_char(KEY_ESC): return KEY_ESC;
        case key_char(KEY_CTRL_BACKSLASH): return KEY_CTRL_BACKSLASH;
        case key_char(KEY_CTRL_BRACKET): return KEY_CTRL_BRACKET;
        case key_char(KEY_CTRL_CARET): return KEY_CTRL_CARET;
        case key_char(KEY_CTRL_UNDERSCORE): return KEY_CTRL_UNDERSCORE;
        case key_char(KEY_CTRL_BACKSPACE): return KEY_CTRL_BACKSPACE;
        default: break;
    }
    // Codes 1 to 26 take the scan code of a to z: 3 looks up 'c', 0x2E, and gives 0x2E03,
    // KEY_CTRL_C.
    if (ch < 27) return KeyCode(printable_scan['a' + ch - 1 - 32]) << 8 | ch;  // Ctrl-letter
    // The switch has returned for 27 to 31 and 127, so ch is 32 to 126 and the index stays within
    // the 95 entries. 'A' gives 0x1E41.
    return KeyCode(printable_scan[ch - 32]) << 8 | ch;
}

// Either case gives the same key, and anything but a letter gives 0: 'X' and 'x' both become
// 0x2D00.
KeyCode key_for_alt_letter(uint8_t letter) {
    if (letter >= 'A' && letter <= 'Z') letter = uint8_t(letter - 'A' + 'a');
    if (letter < 'a' || letter > 'z') return 0;
    return KeyCode(printable_scan[letter - 32] << 8);
}
