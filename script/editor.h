// The overwrite line editor behind getstring.
#pragma once
#include <cstddef>
#include <cstdint>

#include "text/utf8.h"
#include "video/video.h"

// The bytes of the buffer of a field of length cells: a character a cell with its marks,
// each of up to UTF8_CHAR_MAX bytes, and the NUL.
constexpr std::size_t field_buffer_size(int16_t length) {
    return static_cast<std::size_t>(length) * UTF8_CHAR_MAX * (1 + VIDEO_MARKS_MAX) + 1;
}

// Edits length cells from field's row and col; the buffer has field_buffer_size(length)
// bytes. 0 when confirmed (buffer holds the field's characters as UTF-8, trailing blanks
// trimmed), -1 when cancelled.
int16_t edit_field(char* buffer, int16_t length, const CursorState* field);
