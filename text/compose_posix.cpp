// The composition of a character and a mark, from utf8proc.
#include "text/compose.h"

#include <utf8proc.h>

uint32_t unicode_compose(uint32_t ch, uint32_t mark) {
    if (ch >= 0x110000 || mark >= 0x110000) return 0;
    utf8proc_int32_t codes[2] = {static_cast<utf8proc_int32_t>(ch), static_cast<utf8proc_int32_t>(mark)};
    utf8proc_ssize_t n = utf8proc_normalize_utf32(codes, 2, static_cast<utf8proc_option_t>(UTF8PROC_COMPOSE | UTF8PROC_STABLE));
    return n == 1 ? static_cast<uint32_t>(codes[0]) : 0;
}
