// Letters and their case from utf8proc.
#include "text/letter_case.h"

#include <utf8proc.h>

// Category decides before case does: both mappings answer ASCII by arithmetic, then ask
// unicode_letter, and only a letter reaches utf8proc's case mapping.
bool unicode_letter(uint32_t ch) {
    if (ch < 0x80) return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    if (ch >= 0x110000) return false;
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(ch))) {
        case UTF8PROC_CATEGORY_LU:
        case UTF8PROC_CATEGORY_LL:
        case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM:
        case UTF8PROC_CATEGORY_LO: return true;
        default: return false;
    }
}

uint32_t unicode_upper(uint32_t ch) {
    if (ch < 0x80) return ch >= 'a' && ch <= 'z' ? ch - 0x20u : ch;
    // Values from 0x110000 also return here, as unicode_letter is false for them, before the cast
    // to a signed type.
    if (!unicode_letter(ch)) return ch;
    return static_cast<uint32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(ch)));
}

uint32_t unicode_lower(uint32_t ch) {
    if (ch < 0x80) return ch >= 'A' && ch <= 'Z' ? ch + 0x20u : ch;
    // Without this check U+24B6, a symbol that has a small form, would become U+24D0.
    if (!unicode_letter(ch)) return ch;
    return static_cast<uint32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(ch)));
}
