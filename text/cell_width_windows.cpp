// The columns a character takes on the console, from the table generated from utf8proc
// (the Windows build has no Unicode library of its own), so that both programs measure
// alike.
#include "text/cell_width.h"

int8_t unicode_width(uint32_t ch) { return unicode_width_from_table(ch); }
