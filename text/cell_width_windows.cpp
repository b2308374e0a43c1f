// Which characters one cell of the console holds, from the character types that Windows
// itself keeps (the Windows build has no Unicode library of its own): a wide (East Asian
// full-width or ideographic) character, a combining mark, a control and an unassigned code
// point take no single cell.
#include "text/cell_width.h"

#include <windows.h>

bool unicode_one_cell(uint32_t ch) {
    if (ch >= 0x110000 || (ch >= 0xD800 && ch < 0xE000)) return false;
    if (ch >= 0x10000) {
        // Beyond the first plane: the ideographs of planes 2 and 3 and the pictographs and
        // emoji of plane 1 are wide; the other scripts there are narrow letters.
        if (ch >= 0x20000) return false;
        return !(ch >= 0x1F000 && ch < 0x1FB00);
    }
    // The wide blocks that the character types do not mark: Hangul, the emoji that show as
    // pictures, the CJK symbols.
    struct Range {
        uint32_t first, last;
    };
    static const Range wide[] = {
        {0x1100, 0x115F}, {0x231A, 0x231B}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3},
        {0x25FD, 0x25FE}, {0x2614, 0x2615}, {0x2648, 0x2653}, {0x267F, 0x267F}, {0x2693, 0x2693},
        {0x26A1, 0x26A1}, {0x26AA, 0x26AB}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26CE, 0x26CE},
        {0x26D4, 0x26D4}, {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5}, {0x26FA, 0x26FA},
        {0x26FD, 0x26FD}, {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274C},
        {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797}, {0x27B0, 0x27B0},
        {0x27BF, 0x27BF}, {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55}, {0x2E80, 0x303E},
        {0x3041, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xA960, 0xA97F},
        {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE10, 0xFE19}, {0xFE30, 0xFE6F}, {0xFF00, 0xFF60},
        {0xFFE0, 0xFFE6},
    };
    for (const Range& range : wide)
        if (ch >= range.first && ch <= range.last) return false;
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return false;
    wchar_t unit = static_cast<wchar_t>(ch);
    WORD type1 = 0, type3 = 0;
    if (!GetStringTypeW(CT_CTYPE1, &unit, 1, &type1) || !GetStringTypeW(CT_CTYPE3, &unit, 1, &type3)) return false;
    if (!(type1 & C1_DEFINED)) return false;
    // A combining mark is nonspacing and no letter; a precomposed letter is both marked
    // nonspacing (for its accent) and a letter. The full-width mark is not looked at: it
    // is also given to characters of ambiguous width that a console shows narrow.
    if ((type3 & C3_NONSPACING) && !(type3 & C3_ALPHA)) return false;
    if (type3 & (C3_IDEOGRAPH | C3_HIRAGANA | C3_KATAKANA | C3_HIGHSURROGATE | C3_LOWSURROGATE)) return false;
    // Invisible format characters and the line and paragraph separators.
    if ((ch >= 0x200B && ch <= 0x200F) || (ch >= 0x2028 && ch <= 0x202E) || (ch >= 0x2060 && ch <= 0x206F) ||
        ch == 0xFEFF)
        return false;
    return true;
}
