// Code page 437, the character set of the cells, against Unicode and UTF-8.
#include "platform/terminal_glyphs.h"

#include "platform/utf8.h"

int cp437_from_unicode(uint32_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return static_cast<int>(ch);
    if (ch < 0x80) return -1;  // a control character is a key, not a glyph
    for (int code = 0; code < 256; ++code) {
        if (code == 0 || (code >= 0x20 && code < 0x7F)) continue;
        if (cp437_unicode[code] == ch) return code;
    }
    return -1;
}

char glyph_ascii(uint32_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return static_cast<char>(ch);
    if (ch == 0 || ch == 0xA0) return ' ';
    switch (ch) {
        case 0x2502: case 0x2551:  // single and double vertical lines
            return '|';
        case 0x2500: case 0x2550:  // single and double horizontal lines
            return '-';
        default: break;
    }
    // Corners, tees and crosses of the single and double line sets.
    if (ch >= 0x2500 && ch <= 0x257F) return '+';
    return '?';
}

int cp437_utf8(uint8_t code, char* out) { return utf8_encode_char(cp437_unicode[code], out); }

int utf8_decode(const uint8_t* bytes, std::size_t n, uint32_t* ch) {
    if (n == 0) return 0;
    if (bytes[0] == 0) {  // a NUL is a character here (Ctrl-Space typed), not the text's end
        *ch = 0;
        return 1;
    }
    const char* p = reinterpret_cast<const char*>(bytes);
    int16_t length = utf8_decode_char(p, p + n, ch);
    return length == UTF8_CUT ? 0 : length;
}
