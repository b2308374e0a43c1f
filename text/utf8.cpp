// UTF-8 text, a character at a time.
#include "text/utf8.h"

#include <cstdint>
#include <cstring>

namespace {

bool at_end(const char* p, const char* end) { return (end != nullptr && p >= end) || *p == '\0'; }

uint8_t byte_at(const char* p) { return static_cast<uint8_t>(*p); }

bool is_continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The bytes the step from p covers: a character's length, 1 for a byte that stands alone,
// 0 at the end.
int16_t step_at(const char* p, const char* end) {
    uint32_t ch = 0;
    int16_t length = utf8_decode_char(p, end, &ch);
    return length < 0 ? int16_t{1} : length;
}

}  // namespace

int16_t utf8_decode_char(const char* p, const char* end, uint32_t* ch) {
    if (at_end(p, end)) return 0;
    uint8_t first = byte_at(p);
    if (first < 0x80) {
        *ch = first;
        return 1;
    }
    // The second byte's range is narrower after the lead bytes whose full range would give
    // an overlong form (E0, F0), a surrogate (ED) or a value beyond U+10FFFF (F4), so every
    // form is refused at its first wrong byte.
    int16_t length;
    uint32_t value;
    uint8_t low = 0x80, high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2, value = first & 0x1Fu;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3, value = first & 0x0Fu;
        if (first == 0xE0) low = 0xA0;
        if (first == 0xED) high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4, value = first & 0x07u;
        if (first == 0xF0) low = 0x90;
        if (first == 0xF4) high = 0x8F;
    } else {
        return UTF8_INVALID;  // a continuation byte, C0, C1 or F5 to FF
    }
    for (int16_t i = 1; i < length; ++i) {
        if (end != nullptr && end - p <= i) return UTF8_CUT;
        uint8_t next = byte_at(p + i);  // a NUL is out of range: nothing past it is read
        if (next < low || next > high) return UTF8_INVALID;
        value = value << 6 | (next & 0x3Fu);
        low = 0x80, high = 0xBF;
    }
    *ch = value;
    return length;
}

int16_t utf8_encode_char(uint32_t ch, char* out) {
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

bool utf8_valid(const char* p, const char* end) {
    uint32_t ch = 0;
    for (;;) {
        int16_t length = utf8_decode_char(p, end, &ch);
        if (length == 0) return true;
        if (length < 0) return false;
        p += length;
    }
}

int16_t utf8_count(const char* p, const char* end) {
    int16_t count = 0;
    for (int16_t step = step_at(p, end); step > 0 && count < INT16_MAX; step = step_at(p, end)) {
        p += step;
        ++count;
    }
    return count;
}

const char* utf8_next(const char* p, const char* end) { return p + step_at(p, end); }

std::size_t utf8_cut(const char* p, std::size_t length, std::size_t n) {
    if (n >= length) return length;
    // Back over the continuation bytes at the cut to the start of their character; a run of
    // them longer than a character's belongs to no character and is cut where it stands.
    std::size_t at = n;
    while (at > 0 && n - at < UTF8_CHAR_MAX - 1 && is_continuation(byte_at(p + at))) --at;
    if (!is_continuation(byte_at(p + at))) {
        uint32_t ch = 0;
        int16_t whole = utf8_decode_char(p + at, p + length, &ch);
        if (whole > 0 && at + static_cast<std::size_t>(whole) > n) return at;
    }
    return n;
}

void utf8_mend_cut(char* text) {
    std::size_t length = std::strlen(text);
    std::size_t at = length;
    while (at > 0 && length - at < UTF8_CHAR_MAX && is_continuation(byte_at(text + at - 1))) --at;
    if (at == 0) return;
    uint32_t ch = 0;
    if (utf8_decode_char(text + at - 1, text + length, &ch) == UTF8_CUT) text[at - 1] = '\0';
}

uint32_t utf8_take(const char** p, const char* end) {
    uint32_t ch = 0;
    int16_t length = utf8_decode_char(*p, end, &ch);
    if (length == 0) return 0;
    if (length < 0) {
        ++*p;
        return 0xFFFD;
    }
    *p += length;
    return ch;
}
