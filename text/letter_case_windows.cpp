// Letters and their case from the tables that Windows itself keeps (the Windows build has no
// Unicode library of its own): the letters and the case mappings of the first plane.
#include "text/letter_case.h"

#include <windows.h>

namespace {

// The character through a case mapping of the system, one UTF-16 unit in and out.
uint32_t mapped(uint32_t ch, DWORD how) {
    WCHAR unit = static_cast<WCHAR>(ch);
    WCHAR out = 0;
    if (LCMapStringEx(LOCALE_NAME_INVARIANT, how, &unit, 1, &out, 1, nullptr, nullptr, 0) != 1) return ch;
    return out;
}

}  // namespace

bool unicode_letter(uint32_t ch) {
    if (ch < 0x80) return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    if (ch > 0xFFFF || (ch >= 0xD800 && ch < 0xE000)) return false;
    return IsCharAlphaW(static_cast<WCHAR>(ch)) != 0;
}

// The invariant mappings leave out three of Unicode's simple ones, which are given here:
// the dotless ı's capital I, the dotted İ's small i, the final ς's capital Σ.
uint32_t unicode_upper(uint32_t ch) {
    if (ch < 0x80) return ch >= 'a' && ch <= 'z' ? ch - 0x20u : ch;
    if (ch == 0x131) return 'I';
    if (ch == 0x3C2) return 0x3A3;
    return unicode_letter(ch) ? mapped(ch, LCMAP_UPPERCASE) : ch;
}

uint32_t unicode_lower(uint32_t ch) {
    if (ch < 0x80) return ch >= 'A' && ch <= 'Z' ? ch + 0x20u : ch;
    if (ch == 0x130) return 'i';
    return unicode_letter(ch) ? mapped(ch, LCMAP_LOWERCASE) : ch;
}
