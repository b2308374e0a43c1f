// The fold of a letter over its case mappings.
#include "text/letter_case.h"

uint32_t unicode_fold(uint32_t ch) {
    if (ch < 0x80) return ch >= 'A' && ch <= 'Z' ? ch | 0x20u : ch;
    if (ch == 0x130 || ch == 0x131) return ch;
    return unicode_lower(unicode_upper(ch));
}
