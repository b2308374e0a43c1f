// Which characters one cell of a terminal holds.
#include "text/cell_width.h"

#include <utf8proc.h>

bool unicode_one_cell(uint32_t ch) {
    if (ch >= 0x110000) return false;
    auto code = static_cast<utf8proc_int32_t>(ch);
    // The library gives an unassigned code point one column, but a terminal that knows a
    // later Unicode may show it two wide, or not at all. Controls, surrogates, separators
    // and invisible format characters already have no width.
    if (utf8proc_category(code) == UTF8PROC_CATEGORY_CN) return false;
    return utf8proc_charwidth(code) == 1;
}
