// Text at the edges: code page 437 inside, the locale outside, converted where text crosses.
#include "platform/locale_text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/memory.h"
#include "platform/terminal_glyphs.h"
#include "platform/terminal_output.h"
#include "platform/utf8.h"

namespace {

int decided = -1;  // -1: not yet taken from the environment; else 0 or 1
const CodePage* page_decided = nullptr;  // nullptr: not yet taken from the environment

// How a text reads as UTF-8.
struct Utf8Reading {
    bool valid;      // the whole text decodes
    bool multibyte;  // it holds a character beyond ASCII
    bool showable;   // every such character has a code page 437 code other than 0, 9, 10, 13
};

int showable_code(uint32_t ch) {
    int code = code_page_byte(text_code_page(), ch);
    if (code == 0 || code == 9 || code == 10 || code == 13) return -1;  // would act as controls
    return code;
}

Utf8Reading read_utf8(const uint8_t* bytes, std::size_t n) {
    Utf8Reading reading = {true, false, true};
    for (std::size_t i = 0; i < n;) {
        uint32_t ch = 0;
        int length = utf8_decode(bytes + i, n - i, &ch);
        if (length <= 0) return Utf8Reading{false, reading.multibyte, false};
        if (length > 1) {
            reading.multibyte = true;
            if (showable_code(ch) < 0) reading.showable = false;
        }
        i += static_cast<std::size_t>(length);
    }
    return reading;
}

// The code of the valid UTF-8 character at bytes[*i] (its code page 437 code, an ASCII byte
// as itself); *i moves past it.
uint8_t next_code(const uint8_t* bytes, std::size_t n, std::size_t* i) {
    uint32_t ch = 0;
    int length = utf8_decode(bytes + *i, n - *i, &ch);
    *i += static_cast<std::size_t>(length);
    return length > 1 ? static_cast<uint8_t>(showable_code(ch)) : static_cast<uint8_t>(ch);
}

// Whether the codes of the valid, showable UTF-8 text would themselves read as UTF-8 with a
// multibyte character ("\u251C\u2310" gives C3 A9, an e acute): going out, such codes would
// pass unchanged and come back as other characters.
bool codes_read_as_utf8(const uint8_t* bytes, std::size_t n) {
    uint8_t pending[4];
    std::size_t count = 0;
    bool multibyte = false;
    for (std::size_t i = 0; i < n;) {
        pending[count++] = next_code(bytes, n, &i);
        uint32_t ch = 0;
        int got = utf8_decode(pending, count, &ch);
        if (got < 0) return false;
        if (got > 0) {
            multibyte = multibyte || got > 1;
            count = 0;
        }
    }
    return count == 0 && multibyte;
}

}  // namespace

bool locale_is_utf8() {
    if (decided < 0) decided = locale_utf8_from_environment() ? 1 : 0;
    return decided == 1;
}

void locale_force_utf8(int utf8) { decided = utf8 < 0 ? -1 : utf8 != 0; }

const CodePage* text_code_page() {
    if (page_decided == nullptr) page_decided = code_page_from_setting(std::getenv("MENURUN_CODEPAGE"));
    return page_decided;
}

void text_force_code_page(const CodePage* page) { page_decided = page; }

int text_byte_utf8(uint8_t byte, char* out) {
    return utf8_encode_char(code_page_unicode(text_code_page(), byte), out);
}

bool text_from_locale(char* text) {
    if (!locale_is_utf8()) return false;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(text);
    std::size_t n = 0;
    bool high = false;  // most lines are ASCII: nothing more to look at then
    for (; bytes[n] != 0; ++n) high = high || bytes[n] >= 0x80;
    if (!high) return false;
    Utf8Reading reading = read_utf8(bytes, n);
    if (!reading.valid || !reading.multibyte || !reading.showable) return false;
    if (codes_read_as_utf8(bytes, n)) return false;  // it would go out as other characters
    // A code is never longer than its character: the codes are written over the text.
    std::size_t out = 0;
    for (std::size_t i = 0; i < n;) bytes[out++] = next_code(bytes, n, &i);
    bytes[out] = '\0';
    return true;
}

bool text_kept_unshowable(const char* text) {
    Utf8Reading reading = read_utf8(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
    return reading.valid && reading.multibyte && !reading.showable;
}

LocaleText text_to_locale(const char* text, std::size_t n) {
    LocaleText out = {text, n, nullptr};
    if (!locale_is_utf8()) return out;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    std::size_t length = 0;
    bool high = false;
    for (std::size_t i = 0; i < n; ++i) {
        char glyph[4];
        if (bytes[i] >= 0x80) high = true;
        length += bytes[i] >= 0x80 ? static_cast<std::size_t>(text_byte_utf8(bytes[i], glyph)) : 1;
    }
    if (!high || read_utf8(bytes, n).valid) return out;
    out.copy = alloc_text(length + 1);
    out.text = out.copy.get();
    out.length = length;
    if (!out.copy) return out;
    char* p = out.copy.get();
    for (std::size_t i = 0; i < n; ++i) {
        if (bytes[i] >= 0x80) p += text_byte_utf8(bytes[i], p);
        else *p++ = static_cast<char>(bytes[i]);
    }
    return out;
}
