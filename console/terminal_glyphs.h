// The stand-in on a terminal without UTF-8 of the glyph that a cell's character shows as.
#pragma once
#include <cstdint>

// The stand-in of a cell's character on a terminal without UTF-8: printable ASCII as
// itself, the line-drawing characters as + - |, blanks (the character 0, the no-break
// space) as a blank, every other character as ?.
char glyph_ascii(uint32_t ch);
