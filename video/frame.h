// Frames and the saving of screen rectangles.
#pragma once
#include <cstdint>

#include "video/video.h"

// Draws a frame with its interior cleared: style in bits 0-1 of the low byte, attribute in
// the high byte of the style word.
void draw_border(uint16_t style, int16_t row, int16_t col, int16_t width, int16_t height);
// Copies the rectangle from the screen into save->buffer (allocated by the caller); 0.
int16_t scr_save_area(ScreenSave* save);
// Copies save->buffer back to the screen; 0.
int16_t scr_restore_area(ScreenSave* save);
