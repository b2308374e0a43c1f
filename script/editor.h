// The overwrite line editor behind getstring.
#pragma once
#include <cstdint>

#include "screen/video.h"

// Edits length cells from field's row and col; the buffer has room for length characters of
// UTF8_CHAR_MAX bytes and a NUL. 0 when confirmed (buffer holds the text, trailing blanks trimmed), -1 when
// cancelled.
int16_t edit_field(char* buffer, int16_t length, const CursorState* field);
