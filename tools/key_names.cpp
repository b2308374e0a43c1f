// The key names of menurun-tool sim --keys, turned into the key codes a keyboard would give.
#include "tools/key_names.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "console/terminal_keys.h"
#include "lex/words.h"
#include "text/utf8.h"

namespace {

// Entry i belongs to named_keys[i]. The search in key_for_name stops at the entry that starts with
// NUL, so a new name goes before it, with its code at the same place below.
const char* const key_names[] = {
    "Up",  "Down", "Left", "Right", "Home", "End", "PgUp", "PgDn", "Ins",     "Del",
    "F1",  "F2",   "F3",   "F4",    "F5",   "F6",  "F7",   "F8",   "F9",      "F10",
    "F11", "F12",  "Tab",  "BTab",  "Enter", "C-Enter", "Esc", "Bksp", "Space", "",
};
const KeyCode named_keys[] = {
    KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_HOME, KEY_END, KEY_PGUP, KEY_PGDN, KEY_INSERT, KEY_DELETE,
    KEY_F1, KEY_F2,   KEY_F3,   KEY_F4,    KEY_F5,   KEY_F6,  KEY_F7,   KEY_F8,   KEY_F9,     KEY_F10,
    KEY_F11, KEY_F12, KEY_TAB,  KEY_BACKTAB, KEY_ENTER, KEY_CTRL_ENTER, KEY_ESC, KEY_BACKSPACE, KEY_SPACE,
};
// This catches a missing or extra entry, the closing one not counted, but not two entries in a
// different order.
static_assert(std::size(named_keys) == std::size(key_names) - 1);

// The key of the UTF-8 character at text (length bytes at most), with *used set, as a
// terminal delivers it: 0 when the bytes are no character or the character gives no key.
KeyCode key_for_character(const char* text, std::size_t length, std::size_t* used) {
    uint32_t ch = 0;
    int16_t n = utf8_decode_char(text, text + length, &ch);
    *used = n > 0 ? static_cast<std::size_t>(n) : 1;
    return n > 0 ? key_for_char(ch) : 0;
}

void report(char* error, std::size_t size, const char* what, const char* text, std::size_t length) {
    if (size > 0) std::snprintf(error, size, "%s: %.*s", what, static_cast<int>(length), text);
}

}  // namespace

// The table is tried first, then C- or A- with a letter, then a single character. Whatever fits
// none of them gives 0.
KeyCode key_for_name(const char* name, std::size_t length) {
    for (int i = 0; key_names[i][0] != '\0'; ++i) {
        // Without the length test, u would match the start of Up and never be typed as a
        // character.
        if (std::strlen(key_names[i]) == length && strncasecmp(key_names[i], name, length) == 0)
            return named_keys[i];
    }
    if (length == 3 && name[1] == '-' && is_letter(static_cast<uint8_t>(name[2]))) {
        char letter = static_cast<char>(fold_case(name[2]));
        // The letter's place in the alphabet is the control character: a gives 1, z gives 26.
        if (name[0] == 'C' || name[0] == 'c') return key_for_char(static_cast<uint32_t>(letter - 'a' + 1));
        if (name[0] == 'A' || name[0] == 'a') return key_for_alt_letter(static_cast<uint8_t>(letter));
    }
    std::size_t used = 0;
    KeyCode key = key_for_character(name, length, &used);
    // The character must take up the whole name: ab decodes to a with one byte used of two, so it
    // gives 0.
    return used == length ? key : 0;
}

// Keys go to on_key as they are read, so those before a bad name, such as the a and b of "ab"cd,
// have already been handed over when this returns false.
bool parse_key_names(const char* list, const std::function<void(KeyCode)>& on_key, char* error,
                     std::size_t size) {
    const char* p = list;
    for (;;) {
        while (is_blank(*p)) ++p;
        if (*p == '\0') return true;
        const char* start = p;
        // A quote that stands alone or before a blank opens no text; it goes on to key_for_name as
        // a character.
        if (*p == '"' && p[1] != '\0' && !is_blank(p[1])) {
            // A quoted text: the bytes a terminal would send, blanks included, decoded as the
            // terminal console decodes them (its answers and strings give no key).
            std::string text;
            for (++p; *p != '"'; ++p) {
                if (*p == '\0') {
                    report(error, size, "unterminated text", start, std::strlen(start));
                    return false;
                }
                // Only these two pairs lose their backslash. Any other backslash is kept, so this
                // extra step cannot pass over the closing NUL.
                if (*p == '\\' && (p[1] == '"' || p[1] == '\\')) ++p;
                text += *p;
            }
            ++p;
            bool typed = true;
            decode_key_text(reinterpret_cast<const uint8_t*>(text.data()), text.size(), true,
                            [&](const KeyDecode& d, const uint8_t* bytes, std::size_t used) {
                                // The callback returns nothing that could stop the decoder, so
                                // after a failure it ignores the rest and the first message
                                // stands.
                                if (!typed) return;
                                if (d.kind == DECODE_KEY) {
                                    on_key(d.key);
                                } else if (d.kind == DECODE_DROP && bytes[0] != key_char(KEY_ESC)) {
                                    report(error, size, "no key types", reinterpret_cast<const char*>(bytes), used);
                                    typed = false;
                                }
                            });
            if (!typed) return false;
            if (*p != '\0' && !is_blank(*p)) {
                while (*p != '\0' && !is_blank(*p)) ++p;
                report(error, size, "unknown key name", start, static_cast<std::size_t>(p - start));
                return false;
            }
            continue;
        }
        while (*p != '\0' && !is_blank(*p)) ++p;
        std::size_t length = static_cast<std::size_t>(p - start);
        KeyCode key = key_for_name(start, length);
        if (key == 0) {
            report(error, size, "unknown key name", start, length);
            return false;
        }
        on_key(key);
    }
}
