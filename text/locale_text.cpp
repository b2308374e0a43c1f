// Text at the edges: UTF-8 inside, the locale outside, converted where text crosses.
#include "text/locale_text.h"

#include <strings.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/memory.h"
#include "text/utf8.h"

namespace {

int decided = -1;  // -1: not yet taken from the environment; else 0 or 1
const CodePage* page_decided = nullptr;  // nullptr: not yet taken from the environment

uint8_t byte_of(const char* p) { return static_cast<uint8_t>(*p); }

// The UTF-8 length of what the byte becomes when a text is decoded.
std::size_t decoded_length(uint8_t byte) {
    if (byte < 0x80) return 1;
    char out[UTF8_CHAR_MAX];
    return static_cast<std::size_t>(utf8_encode_char(code_page_unicode(text_code_page(), byte), out));
}

}  // namespace

bool locale_is_utf8() {
    if (decided < 0) decided = locale_utf8_from_environment() ? 1 : 0;
    return decided == 1;
}

void locale_force_utf8(int utf8) { decided = utf8 < 0 ? -1 : utf8 != 0; }

const CodePage* text_code_page() {
    if (page_decided == nullptr) {
        const CodePage* own = code_page_by_number(locale_default_code_page());
        page_decided = code_page_from_setting(std::getenv("MENURUN_CODEPAGE"), own ? own : &code_pages[0]);
    }
    return page_decided;
}

void text_force_code_page(const CodePage* page) { page_decided = page; }

bool text_needs_decoding(const char* text) {
    const char* p = text;
    while (*p != '\0' && byte_of(p) < 0x80) ++p;  // most lines are ASCII: nothing more to look at then
    if (*p == '\0') return false;
    return !locale_is_utf8() || !utf8_valid(p, nullptr);
}

std::size_t text_from_locale_length(const char* text) {
    if (!text_needs_decoding(text)) return std::strlen(text);
    std::size_t length = 0;
    for (const char* p = text; *p != '\0'; ++p) length += decoded_length(byte_of(p));
    return length;
}

bool text_from_locale(char* text, std::size_t size) {
    if (!text_needs_decoding(text)) return false;
    return text_from_code_page(text, size);
}

bool text_from_code_page(char* text, std::size_t size) {
    if (size == 0) return false;
    // How many bytes of the text have room once decoded, and how long they become: then the
    // characters are written from the back, where each lands at or after its own byte.
    std::size_t taken = 0, length = 0;
    for (; text[taken] != '\0'; ++taken) {
        std::size_t step = decoded_length(byte_of(text + taken));
        if (length + step > size - 1) break;
        length += step;
    }
    text[length] = '\0';
    std::size_t at = length;
    while (taken > 0) {
        uint8_t byte = byte_of(text + --taken);
        if (byte < 0x80) {
            text[--at] = static_cast<char>(byte);
            continue;
        }
        char out[UTF8_CHAR_MAX];
        int16_t n = utf8_encode_char(code_page_unicode(text_code_page(), byte), out);
        at -= static_cast<std::size_t>(n);
        std::memcpy(text + at, out, static_cast<std::size_t>(n));
    }
    return true;
}

LocaleText text_to_locale(const char* text, std::size_t n) {
    LocaleText out = {text, n, nullptr};
    if (locale_is_utf8()) return out;
    const char* end = text + n;
    const char* p = text;
    while (p < end && byte_of(p) < 0x80) ++p;
    if (p == end) return out;
    // A character becomes one byte, or keeps its own bytes: the copy is never longer.
    out.copy = alloc_text(n + 1);
    out.text = out.copy.get();
    if (!out.copy) return out;
    char* to = out.copy.get();
    for (p = text; p < end;) {
        uint32_t ch = 0;
        int16_t length = utf8_decode_char(p, end, &ch);
        if (length <= 0) length = 1;  // a NUL or a byte that starts no character: as it is
        int16_t byte = length > 1 ? code_page_byte(text_code_page(), ch) : -1;
        if (byte >= 0x80) {
            *to++ = static_cast<char>(byte);
        } else {
            std::memcpy(to, p, static_cast<std::size_t>(length));
            to += length;
        }
        p += length;
    }
    *to = '\0';
    out.length = static_cast<std::size_t>(to - out.copy.get());
    return out;
}

bool locale_name_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang) {
    const char* name = lc_all && *lc_all ? lc_all : lc_ctype && *lc_ctype ? lc_ctype : lang;
    const char* dot = name ? std::strchr(name, '.') : nullptr;
    if (dot == nullptr) return false;
    std::size_t length = std::strcspn(dot + 1, "@");  // a modifier may follow the codeset
    return (length == 5 && strncasecmp(dot + 1, "utf-8", 5) == 0) ||
           (length == 4 && strncasecmp(dot + 1, "utf8", 4) == 0);
}
