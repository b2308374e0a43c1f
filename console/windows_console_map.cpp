// The rules of the Windows console, as pure functions over plain data.
#include "console/windows_console_map.h"

#include <cstddef>
#include <cstring>

#include "console/terminal_output.h"
#include "text/utf8.h"

namespace {

constexpr uint8_t SCAN_TAB = 0x0F;
constexpr uint8_t SCAN_F11 = 0x57, SCAN_F12 = 0x58;
constexpr uint8_t BIOS_F11 = 0x85, BIOS_F12 = 0x86;

bool alt_held(uint32_t control) { return (control & (WIN_LEFT_ALT | WIN_RIGHT_ALT)) != 0; }
bool ctrl_held(uint32_t control) { return (control & (WIN_LEFT_CTRL | WIN_RIGHT_CTRL)) != 0; }
// AltGr arrives as right Alt with left Ctrl: it types the character its key shows.
bool altgr_held(uint32_t control) { return (control & WIN_RIGHT_ALT) != 0 && (control & WIN_LEFT_CTRL) != 0; }

// A key without a character: the BIOS's code for its scan code, 0 for a key the BIOS table
// of the system does not have.
KeyCode extended_key(uint8_t scan) {
    if (scan == SCAN_F11) return KeyCode(BIOS_F11 << 8);
    if (scan == SCAN_F12) return KeyCode(BIOS_F12 << 8);
    static const KeyCode known[] = {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_HOME, KEY_END, KEY_PGUP,
                                     KEY_PGDN, KEY_INSERT, KEY_DELETE, KEY_F1, KEY_F2, KEY_F3, KEY_F4,
                                     KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10};
    for (KeyCode key : known)
        if (key_scan(key) == scan) return key;
    return 0;
}

// A typed ASCII character with the event's scan code (the US keyboard's where it has none);
// a character beyond ASCII marked, as the terminal gives it.
KeyCode character_key(uint32_t character, uint8_t scan) {
    // A control character stands only for a key that gives it.
    KeyCode key = key_for_char(character);
    if (key == 0 || key_is_character(key) || scan == 0) return key;
    return KeyCode(scan) << 8 | character;
}

}  // namespace

KeyCode windows_key_code(const WindowsKeyEvent& event) {
    uint8_t scan = static_cast<uint8_t>(event.scan_code);
    if (!event.down) {
        // The release of Alt after Alt and the number pad carries the character entered.
        if (event.virtual_key == WIN_VK_MENU && event.character != 0) return character_key(event.character, 0);
        return 0;
    }
    if (event.virtual_key == WIN_VK_SHIFT || event.virtual_key == WIN_VK_CONTROL || event.virtual_key == WIN_VK_MENU)
        return 0;
    bool alt = alt_held(event.control) && !altgr_held(event.control);
    uint32_t character = event.character;
    // Esc, Backspace, Tab and Enter give their control character; a console that leaves it
    // out (Wine's gives Esc without one) still means it. Their virtual keys are those codes.
    if (character == 0 && !alt && !ctrl_held(event.control) &&
        (event.virtual_key == 0x1B || event.virtual_key == 0x08 || event.virtual_key == 0x09 || event.virtual_key == 0x0D))
        character = event.virtual_key;
    if (character == 0) {
        if (alt || ctrl_held(event.control)) return 0;  // modified keys: not in the table
        if ((event.control & WIN_SHIFT) && scan >= key_scan(KEY_F1) && scan <= key_scan(KEY_F10)) return 0;
        return extended_key(scan);
    }
    if (alt) {
        uint32_t ch = character;
        if (is_letter(ch)) return key_for_alt_letter(static_cast<uint8_t>(ch));
        return 0;
    }
    if (character == '\t' && (event.control & WIN_SHIFT)) return KEY_BACKTAB;
    if (scan == SCAN_TAB && character != '\t') return 0;
    return character_key(character, scan);
}

bool windows_event_character(uint16_t* high, uint16_t unit, bool down, uint32_t* ch) {
    if (unit >= 0xD800 && unit < 0xDC00) {
        if (down) *high = unit;
        return false;
    }
    if (unit >= 0xDC00 && unit < 0xE000) {
        if (!down) return false;
        uint16_t first = *high;
        *high = 0;
        if (first == 0) return false;
        *ch = utf16_join(first, unit);
        return true;
    }
    *ch = unit;
    return true;
}

uint16_t windows_attribute(uint8_t pc_attr, bool monochrome) {
    if (!monochrome) return pc_attr;
    uint16_t bright = pc_attr & 0x08;
    return monochrome_reversed(pc_attr) ? static_cast<uint16_t>(0x70 | bright) : static_cast<uint16_t>(0x07 | bright);
}

uint16_t windows_cell_character(uint32_t ch) {
    uint32_t glyph = video_char_base(video_glyph(ch));  // a console cell holds no marks
    return glyph > 0xFFFF ? uint16_t(0xFFFD) : static_cast<uint16_t>(glyph);
}

VideoCell windows_cell_from_console(uint16_t character, uint16_t attributes) {
    uint32_t ch = character;
    if (character == 0) ch = ' ';
    else if (character < 0x20) ch = video_pc_glyph(character);
    else if (character >= 0xD800 && character <= 0xDFFF) ch = 0xFFFD;  // half a character
    return video_cell_make(ch, static_cast<uint8_t>(attributes));
}

void windows_row_characters(const VideoCell* row, uint16_t* chars, uint16_t* marks) {
    for (int col = 0; col < VIDEO_COLUMNS; ++col) {
        uint32_t glyph = video_row_glyph(row, col);
        marks[col] = 0;
        if (glyph == 0) {  // the continuation: the character again, trailing
            chars[col] = chars[col - 1];
            marks[col - 1] = WINDOWS_LEADING;
            marks[col] = WINDOWS_TRAILING;
            continue;
        }
        chars[col] = windows_cell_character(glyph);
    }
}

void windows_row_from_console(const uint16_t* chars, const uint16_t* attributes, VideoCell* row) {
    for (int col = 0; col < VIDEO_COLUMNS; ++col) {
        row[col] = windows_cell_from_console(chars[col], attributes[col]);
        if (col == 0 || !video_cell_wide(row[col - 1]) || video_cell_continues(row[col - 1])) continue;
        bool trailing = (attributes[col] & WINDOWS_TRAILING) != 0;
        if (trailing || chars[col] == chars[col - 1])
            row[col] = video_continuation(video_cell_char(row[col - 1]), video_cell_attr(row[col - 1]));
    }
}

std::string windows_window_notice(int cols, int rows) {
    if (cols >= VIDEO_COLUMNS && rows >= VIDEO_ROWS) return std::string();
    return size_notice(cols, rows);
}

WindowsCursor windows_cursor(uint16_t look) {
    switch (cursor_shape(look)) {
    case CURSOR_HIDDEN: return {false, 25};
    case CURSOR_BLOCK: return {true, 100};
    case CURSOR_UNDERLINE: break;
    }
    return {true, 25};
}

bool windows_device_name(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || (*p == ':' && p == path + 1)) base = p + 1;
    std::size_t n = 0;
    while (base[n] != '\0' && base[n] != '.' && base[n] != ':') ++n;
    // What may follow the name: an extension, a colon, blanks.
    while (n > 0 && base[n - 1] == ' ') --n;
    char name[8];
    if (n < 3 || n > 7) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = base[i];
        name[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    name[n] = '\0';
    static const char* const fixed[] = {"NUL", "CON", "AUX", "PRN", "CONIN$", "CONOUT$"};
    for (const char* device : fixed)
        if (std::strcmp(name, device) == 0) return true;
    return n == 4 && (std::strncmp(name, "COM", 3) == 0 || std::strncmp(name, "LPT", 3) == 0) && name[3] >= '1' &&
           name[3] <= '9';
}
