// The columns a character takes on a terminal, from utf8proc.
#include "text/cell_width.h"

#include <utf8proc.h>

int8_t unicode_width(uint32_t ch) {
    if (ch >= 0x110000) return UNICODE_NOT_SHOWN;
    auto code = static_cast<utf8proc_int32_t>(ch);
    switch (utf8proc_category(code)) {
        case UTF8PROC_CATEGORY_CN:
        case UTF8PROC_CATEGORY_CC:
        case UTF8PROC_CATEGORY_CS:
        case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP: return UNICODE_NOT_SHOWN;
        default: return static_cast<int8_t>(utf8proc_charwidth(code));
    }
}
