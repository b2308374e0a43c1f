// The stand-in on a terminal without UTF-8 of the glyph that a cell's character shows as.
#include "console/terminal_glyphs.h"

char glyph_ascii(uint32_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return static_cast<char>(ch);
    if (ch == 0 || ch == 0xA0) return ' ';
    switch (ch) {
        case 0x2502: case 0x2551:  // single and double vertical lines
            return '|';
        case 0x2500: case 0x2550:  // single and double horizontal lines
            return '-';
        default: break;
    }
    // Corners, tees and crosses of the single and double line sets.
    if (ch >= 0x2500 && ch <= 0x257F) return '+';
    return '?';
}
