// Code page 437, the character set of the cells, against Unicode and UTF-8.
#include "platform/terminal_glyphs.h"

int cp437_from_unicode(uint32_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return static_cast<int>(ch);
    if (ch < 0x80) return -1;  // a control character is a key, not a glyph
    for (int code = 0; code < 256; ++code) {
        if (code == 0 || (code >= 0x20 && code < 0x7F)) continue;
        if (cp437_unicode[code] == ch) return code;
    }
    return -1;
}

char cp437_ascii(uint8_t code) {
    if (code >= 0x20 && code < 0x7F) return static_cast<char>(code);
    if (code == 0 || code == 0xFF) return ' ';
    switch (code) {
        case 0xB3: case 0xBA:  // single and double vertical lines
            return '|';
        case 0xC4: case 0xCD:  // single and double horizontal lines
            return '-';
        default: break;
    }
    // Corners, tees and crosses of the single and double line sets.
    if ((code >= 0xB4 && code <= 0xBF && code != 0xBA) ||
        (code >= 0xC0 && code <= 0xDA && code != 0xC4 && code != 0xCD))
        return '+';
    return '?';
}

int utf8_encode(uint32_t ch, char* out) {
    if (ch < 0x80) {
        out[0] = static_cast<char>(ch);
        return 1;
    }
    if (ch < 0x800) {
        out[0] = static_cast<char>(0xC0 | (ch >> 6));
        out[1] = static_cast<char>(0x80 | (ch & 0x3F));
        return 2;
    }
    if (ch < 0x10000) {
        if (ch >= 0xD800 && ch < 0xE000) return 0;
        out[0] = static_cast<char>(0xE0 | (ch >> 12));
        out[1] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (ch & 0x3F));
        return 3;
    }
    if (ch < 0x110000) {
        out[0] = static_cast<char>(0xF0 | (ch >> 18));
        out[1] = static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out[2] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out[3] = static_cast<char>(0x80 | (ch & 0x3F));
        return 4;
    }
    return 0;
}

int cp437_utf8(uint8_t code, char* out) { return utf8_encode(cp437_unicode[code], out); }

int utf8_decode(const uint8_t* bytes, std::size_t n, uint32_t* ch) {
    if (n == 0) return 0;
    uint8_t first = bytes[0];
    int length;
    uint32_t value;
    uint32_t least;  // the smallest character of this length: below it the form is overlong
    if (first < 0x80) {
        *ch = first;
        return 1;
    } else if (first >= 0xC2 && first < 0xE0) {
        length = 2, value = first & 0x1Fu, least = 0x80;
    } else if (first >= 0xE0 && first < 0xF0) {
        length = 3, value = first & 0x0Fu, least = 0x800;
    } else if (first >= 0xF0 && first < 0xF5) {
        length = 4, value = first & 0x07u, least = 0x10000;
    } else {
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        if (static_cast<std::size_t>(i) >= n) return 0;
        if ((bytes[i] & 0xC0) != 0x80) return -1;
        value = value << 6 | (bytes[i] & 0x3Fu);
    }
    if (value < least || value >= 0x110000 || (value >= 0xD800 && value < 0xE000)) return -1;
    *ch = value;
    return length;
}
