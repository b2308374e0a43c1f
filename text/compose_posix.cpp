// The composition of a character and a mark, from utf8proc.
#include "text/compose.h"

#include <cstdlib>
#include <cstring>

#include <utf8proc.h>

#include "text/utf8.h"

// Puts text into composed form through utf8proc: a single pair, where 0 means no one character
// results, or a whole NUL-ended text rewritten in its own buffer.
uint32_t unicode_compose(uint32_t ch, uint32_t mark) {
    if (ch >= 0x110000 || mark >= 0x110000) return 0;
    utf8proc_int32_t codes[2] = {static_cast<utf8proc_int32_t>(ch), static_cast<utf8proc_int32_t>(mark)};
    utf8proc_ssize_t n = utf8proc_normalize_utf32(codes, 2, static_cast<utf8proc_option_t>(UTF8PROC_COMPOSE | UTF8PROC_STABLE));
    // The call wrote its result over codes: 'e' with U+0301 leaves one code, 0xE9, while an
    // unjoined pair leaves two.
    return n == 1 ? static_cast<uint32_t>(codes[0]) : 0;
}

bool text_compose(char* text) {
    const char* p = text;
    while (*p != '\0' && static_cast<unsigned char>(*p) < 0xCC) ++p;  // U+0300 starts at 0xCC
    if (*p == '\0' || !utf8_valid(text, nullptr)) return false;
    utf8proc_uint8_t* composed = utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t*>(text));
    if (composed == nullptr) return false;
    const std::size_t length = std::strlen(reinterpret_cast<char*>(composed));
    // NFC can lengthen a text (U+0958 goes from 3 bytes to 6), so only a result that fits over the
    // old bytes is taken.
    const bool changed = length <= std::strlen(text) && std::strcmp(reinterpret_cast<char*>(composed), text) != 0;
    if (changed) std::memcpy(text, composed, length + 1);
    std::free(composed);
    return changed;
}
