// The composition of a character and a mark, from the normalisation that Windows itself
// keeps (the Windows build has no Unicode library of its own).
#include "text/compose.h"

#include <windows.h>

uint32_t unicode_compose(uint32_t ch, uint32_t mark) {
    if (ch > 0xFFFF || mark > 0xFFFF || (ch >= 0xD800 && ch < 0xE000) || (mark >= 0xD800 && mark < 0xE000)) return 0;
    WCHAR in[2] = {static_cast<WCHAR>(ch), static_cast<WCHAR>(mark)};
    WCHAR out[4] = {};
    int n = NormalizeString(NormalizationC, in, 2, out, 4);
    return n == 1 ? out[0] : 0;
}

// The text stays as it comes: the console's own input is composed already, and the marks of
// a data file's lines join their characters on the screen.
bool text_compose(char*) { return false; }
