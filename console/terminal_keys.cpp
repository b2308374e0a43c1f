// Decoding the bytes a terminal sends for its keys into the keyboard service's key codes.
#include "console/terminal_keys.h"

#include <algorithm>
#include <cstring>

#include "text/code_pages.h"
#include "text/locale_text.h"
#include "text/utf8.h"

namespace {

constexpr uint8_t ESC = key_char(KEY_ESC);
constexpr uint8_t DEL = 0x7F;  // what the Backspace key of most terminals sends
constexpr uint8_t BEL = 0x07;  // ends a terminal's string, as ST does
constexpr uint8_t ST_FINAL = '\\';  // Esc \ is ST, the string terminator
constexpr std::size_t X10_REPORT_LENGTH = 6;  // Esc [ M and three bytes

// The sequences of the cursor and function keys, without their leading Esc, with their
// keys: the CSI and SS3 forms of xterm and its kin, the VT220 and rxvt forms, the Linux
// console's F1-F5.
struct KeySequence {
    const char* bytes;
    KeyCode key;
};
const KeySequence key_sequences[] = {
    // cursor keys, Shift-Tab
    {"[A", KEY_UP}, {"[B", KEY_DOWN}, {"[C", KEY_RIGHT}, {"[D", KEY_LEFT},
    {"[H", KEY_HOME}, {"[F", KEY_END}, {"[Z", KEY_BACKTAB},
    // SS3 cursor keys, keypad Enter
    {"OA", KEY_UP}, {"OB", KEY_DOWN}, {"OC", KEY_RIGHT}, {"OD", KEY_LEFT},
    {"OH", KEY_HOME}, {"OF", KEY_END}, {"OM", KEY_ENTER},
    // SS3 F1-F4
    {"OP", KEY_F1}, {"OQ", KEY_F2}, {"OR", KEY_F3}, {"OS", KEY_F4},
    // editing keys
    {"[1~", KEY_HOME}, {"[2~", KEY_INSERT}, {"[3~", KEY_DELETE}, {"[4~", KEY_END},
    {"[5~", KEY_PGUP}, {"[6~", KEY_PGDN}, {"[7~", KEY_HOME}, {"[8~", KEY_END},
    // F1-F5
    {"[11~", KEY_F1}, {"[12~", KEY_F2}, {"[13~", KEY_F3}, {"[14~", KEY_F4}, {"[15~", KEY_F5},
    // F6-F12
    {"[17~", KEY_F6}, {"[18~", KEY_F7}, {"[19~", KEY_F8}, {"[20~", KEY_F9},
    {"[21~", KEY_F10}, {"[23~", KEY_F11}, {"[24~", KEY_F12},
    // Linux console F1-F5
    {"[[A", KEY_F1}, {"[[B", KEY_F2}, {"[[C", KEY_F3}, {"[[D", KEY_F4}, {"[[E", KEY_F5},
};

KeyDecode result(KeyDecodeKind kind, std::size_t used, KeyCode key = 0) {
    return KeyDecode{kind, static_cast<int>(used), key, 0, 0, 0, 0};
}

bool is_param(uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool is_intermediate(uint8_t b) { return b >= 0x20 && b <= 0x2F; }
bool is_final(uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// The key of a complete sequence (Esc excluded: body, length bytes), or 0.
KeyCode sequence_key(const uint8_t* body, std::size_t length) {
    for (const KeySequence& k : key_sequences) {
        if (std::strlen(k.bytes) == length && std::memcmp(k.bytes, body, length) == 0) return k.key;
    }
    return 0;
}

// Two decimal numbers of 1 to 4 digits joined by ';', filling exactly length bytes.
bool two_numbers(const uint8_t* text, std::size_t length, int16_t* first, int16_t* second) {
    int16_t values[2] = {0, 0};
    int field = 0;
    std::size_t digits = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] == ';') {
            if (field == 1 || digits == 0) return false;
            field = 1;
            digits = 0;
        } else if (text[i] >= '0' && text[i] <= '9') {
            if (++digits > 4) return false;
            values[field] = static_cast<int16_t>(values[field] * 10 + (text[i] - '0'));
        } else {
            return false;
        }
    }
    if (field != 1 || digits == 0) return false;
    *first = values[0];
    *second = values[1];
    return true;
}

// A cursor position report "Esc [ row ; col R" in body (after the Esc); false otherwise.
// Every such answer counts, malformed ones too (a missing or zero number, a third one, one
// too long): those give row and column 0, no position.
bool cursor_report(const uint8_t* body, std::size_t length, int16_t* row, int16_t* col) {
    if (length < 2 || body[0] != '[' || body[length - 1] != 'R') return false;
    for (std::size_t i = 1; i + 1 < length; ++i) {
        if (body[i] != ';' && (body[i] < '0' || body[i] > '9')) return false;
    }
    if (!two_numbers(body + 1, length - 2, row, col) || *row == 0 || *col == 0) *row = *col = 0;
    return true;
}

// A private mode report "Esc [ ? mode ; setting $ y" in body (after the Esc); false otherwise.
bool mode_report(const uint8_t* body, std::size_t length, int16_t* mode, int16_t* setting) {
    if (length < 7 || body[0] != '[' || body[1] != '?' || body[length - 2] != '$' || body[length - 1] != 'y')
        return false;
    return two_numbers(body + 2, length - 4, mode, setting);
}

// A complete escape sequence of `length` bytes, Esc included.
KeyDecode complete_sequence(const uint8_t* bytes, std::size_t length) {
    KeyDecode report = result(DECODE_REPORT, length);
    if (cursor_report(bytes + 1, length - 1, &report.row, &report.col)) return report;
    KeyDecode mode = result(DECODE_MODE, length);
    if (mode_report(bytes + 1, length - 1, &mode.mode, &mode.setting)) return mode;
    KeyCode key = sequence_key(bytes + 1, length - 1);
    return key ? result(DECODE_KEY, length, key) : result(DECODE_DROP, length);
}

// Esc [ ...: the Linux console's Esc [ [ letter, an X10 mouse report, or a control
// sequence of parameters, intermediates and a final byte. rxvt ends its shifted keys with
// '$'; in a terminal's answer, whose parameters start with '?', '$' is an intermediate byte
// like any other. The SGR mouse report, Esc [ < ... M or m, is such a sequence: not a key.
KeyDecode decode_csi(const uint8_t* bytes, std::size_t n, bool waited) {
    KeyDecode cut = waited ? result(DECODE_CUT, n) : result(DECODE_MORE, 0);
    if (n >= 3 && bytes[2] == '[') {
        if (n >= 4) return complete_sequence(bytes, 4);
        return cut;
    }
    // The X10 form's three bytes (button, column, row) may be any byte at all.
    if (n >= 3 && bytes[2] == 'M') return n >= X10_REPORT_LENGTH ? result(DECODE_DROP, X10_REPORT_LENGTH) : cut;
    bool answer = n >= 3 && bytes[2] == '?';
    // Looked at up to the limit only, so that where the reads split the bytes never changes
    // what they give: a longer sequence is dropped in pieces however it arrives.
    const std::size_t seen = std::min(n, static_cast<std::size_t>(KEY_SEQUENCE_LIMIT));
    std::size_t i = 2;
    while (i < seen && is_param(bytes[i])) ++i;
    if (!answer && i < seen && bytes[i] == '$') return complete_sequence(bytes, i + 1);
    while (i < seen && is_intermediate(bytes[i])) ++i;
    if (i < seen) {
        if (is_final(bytes[i])) return complete_sequence(bytes, i + 1);
        return result(DECODE_DROP, i);  // broken off by a byte that belongs to no sequence
    }
    if (n >= static_cast<std::size_t>(KEY_SEQUENCE_LIMIT)) return result(DECODE_DROP, KEY_SEQUENCE_LIMIT);
    return cut;
}

// Esc O ...: a final byte, possibly after parameters (old xterm's modified F1-F4); Esc O
// alone or followed by anything else is Alt-O.
KeyDecode decode_ss3(const uint8_t* bytes, std::size_t n, bool waited) {
    const std::size_t seen = std::min(n, static_cast<std::size_t>(KEY_SEQUENCE_LIMIT));
    std::size_t i = 2;
    while (i < seen && is_param(bytes[i])) ++i;
    if (i < seen) {
        if (is_final(bytes[i])) return complete_sequence(bytes, i + 1);
        if (i == 2) return result(DECODE_KEY, 2, key_for_alt_letter('o'));
        return result(DECODE_DROP, i);
    }
    if (n >= static_cast<std::size_t>(KEY_SEQUENCE_LIMIT)) return result(DECODE_DROP, KEY_SEQUENCE_LIMIT);
    if (!waited) return result(DECODE_MORE, 0);
    if (n == 2) return result(DECODE_KEY, 2, key_for_alt_letter('o'));
    return result(DECODE_DROP, n);
}

// The bytes after Esc that open a terminal's string: DCS, OSC, APC, PM and SOS.
bool opens_string(uint8_t b) { return b == 'P' || b == ']' || b == '_' || b == '^' || b == 'X'; }

// How a string's bytes from `from` on end, looked at up to the limit only (so that where the
// reads split the bytes never changes what they give).
enum StringScanKind {
    STRING_ENDED,      // by BEL or ST, which belong to it: `at` is just past them
    STRING_BROKEN,     // by a byte that is no part of a string, at `at`
    STRING_GOES_ON,    // past the limit: the bytes before `at` are the string's
    STRING_NEEDS_MORE, // within the bytes so far, nothing tells
};
struct StringScan {
    StringScanKind kind;
    std::size_t at;
};

StringScan scan_string(const uint8_t* bytes, std::size_t from, std::size_t n) {
    const std::size_t seen = std::min(n, static_cast<std::size_t>(KEY_SEQUENCE_LIMIT));
    for (std::size_t i = from; i < seen; ++i) {
        uint8_t b = bytes[i];
        if (b == BEL) return {STRING_ENDED, i + 1};
        if (b == ESC) {
            if (i + 1 < seen) return bytes[i + 1] == ST_FINAL ? StringScan{STRING_ENDED, i + 2} : StringScan{STRING_BROKEN, i};
            // An Esc as the last byte looked at: its ST may follow. At the limit, the string's
            // bytes before it go, and it is looked at again with what follows.
            return seen == static_cast<std::size_t>(KEY_SEQUENCE_LIMIT) ? StringScan{STRING_GOES_ON, i}
                                                                         : StringScan{STRING_NEEDS_MORE, 0};
        }
        if (b < 0x20 || b == DEL) return {STRING_BROKEN, i};
    }
    if (seen == static_cast<std::size_t>(KEY_SEQUENCE_LIMIT)) return {STRING_GOES_ON, seen};
    return {STRING_NEEDS_MORE, 0};
}

// Esc and an introducer with nothing of a string after it: the key typed (Alt-P, Alt-X), or
// Alt with a punctuation key, which is not in the table.
KeyDecode string_introducer_alone(uint8_t introducer) {
    if (is_letter(introducer)) return result(DECODE_KEY, 2, key_for_alt_letter(introducer));
    return result(DECODE_DROP, 2);
}

// Esc P, Esc ], Esc _, Esc ^ or Esc X and what follows.
KeyDecode decode_string_start(KeyDecoder* decoder, const uint8_t* bytes, std::size_t n, bool waited) {
    StringScan scan = scan_string(bytes, 2, n);
    switch (scan.kind) {
        case STRING_ENDED: return result(DECODE_DROP, scan.at);
        case STRING_BROKEN:
            return scan.at == 2 ? string_introducer_alone(bytes[1]) : result(DECODE_DROP, scan.at);
        case STRING_GOES_ON:
            decoder->in_string = true;
            return result(DECODE_STRING, scan.at);
        case STRING_NEEDS_MORE: break;
    }
    if (!waited) return result(DECODE_MORE, 0);
    // Nothing of the string came before the wait ran out (at most the Esc of a key typed
    // after it): the introducer was typed as a key.
    if (n == 2 || (n == 3 && bytes[2] == ESC)) return string_introducer_alone(bytes[1]);
    return result(DECODE_CUT, n);
}

// The bytes after a piece of a string that goes on.
KeyDecode decode_string_rest(KeyDecoder* decoder, const uint8_t* bytes, std::size_t n, bool waited) {
    StringScan scan = scan_string(bytes, 0, n);
    switch (scan.kind) {
        case STRING_ENDED:
        case STRING_BROKEN:
            decoder->in_string = false;
            return result(DECODE_DROP, scan.at);  // `at` 0: nothing of the string is left
        case STRING_GOES_ON: return result(DECODE_STRING, scan.at);
        case STRING_NEEDS_MORE: break;
    }
    return waited ? result(DECODE_CUT, n) : result(DECODE_MORE, 0);
}

KeyDecode decode_escape(KeyDecoder* decoder, const uint8_t* bytes, std::size_t n, bool waited) {
    if (n == 1) return waited ? result(DECODE_KEY, 1, KEY_ESC) : result(DECODE_MORE, 0);
    uint8_t next = bytes[1];
    if (opens_string(next)) return decode_string_start(decoder, bytes, n, waited);
    if (next == '[') return decode_csi(bytes, n, waited);
    if (next == 'O') return decode_ss3(bytes, n, waited);
    if (is_letter(next)) return result(DECODE_KEY, 2, key_for_alt_letter(next));
    // Esc before a control key or a character from 0x80 on is the Esc key itself, so that
    // Esc typed quickly before Enter still counts; Alt with any other key is not in the
    // table and is dropped whole.
    if (next < 0x20 || next >= 0x7F) return result(DECODE_KEY, 1, KEY_ESC);
    return result(DECODE_DROP, 2);
}

// The key of a typed character that took `used` bytes, or those bytes dropped.
KeyDecode typed_character(uint32_t ch, std::size_t used) {
    KeyCode key = key_for_char(ch);
    return key ? result(DECODE_KEY, used, key) : result(DECODE_DROP, used);
}

KeyDecode decode_character(const uint8_t* bytes, std::size_t n, bool waited, bool utf8) {
    // Outside a UTF-8 locale a byte is its code page's character, which goes out again as
    // that byte: a command gets the byte it came with.
    if (!utf8) return typed_character(code_page_unicode(text_code_page(), bytes[0]), 1);
    const char* text = reinterpret_cast<const char*>(bytes);
    uint32_t ch = 0;
    int16_t length = utf8_decode_char(text, text + n, &ch);
    if (length == UTF8_CUT) return waited ? result(DECODE_DROP, n) : result(DECODE_MORE, 0);
    if (length <= 0) return result(DECODE_DROP, 1);
    return typed_character(ch, static_cast<std::size_t>(length));
}

}  // namespace

KeyDecode decode_key(KeyDecoder* decoder, const uint8_t* bytes, std::size_t n, bool waited, bool utf8) {
    if (n == 0) return result(DECODE_MORE, 0);
    if (decoder->in_string) {
        KeyDecode rest = decode_string_rest(decoder, bytes, n, waited);
        if (rest.kind != DECODE_DROP || rest.used > 0) return rest;
        // The string was broken off before these bytes: they are decoded as themselves.
    }
    uint8_t first = bytes[0];
    if (first == ESC) return decode_escape(decoder, bytes, n, waited);
    if (first == DEL) return result(DECODE_KEY, 1, KEY_BACKSPACE);
    if (first < 0x80) {
        return typed_character(first, 1);
    }
    return decode_character(bytes, n, waited, utf8);
}

KeyDecode decode_key(const uint8_t* bytes, std::size_t n, bool waited, bool utf8) {
    KeyDecoder fresh;
    return decode_key(&fresh, bytes, n, waited, utf8);
}

int decode_wait_ms(const KeyDecoder* decoder, const uint8_t* bytes, std::size_t n, bool utf8,
                   int escape_delay) {
    bool character = utf8 && !decoder->in_string && n > 0 && bytes[0] >= 0x80;
    return character ? UTF8_REST_WAIT_MS : escape_delay;
}

int escape_delay_ms(const char* escdelay) {
    if (escdelay == nullptr || *escdelay == '\0') return 25;
    int value = 0;
    for (const char* p = escdelay; *p; ++p) {
        if (*p < '0' || *p > '9') return 25;
        value = value * 10 + (*p - '0');
        if (value > 10000) return 25;
    }
    return value;
}
