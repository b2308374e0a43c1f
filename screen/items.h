// Drawing one entry of a menu.
#pragma once
#include <cstdint>

struct Menu;
struct MenuItem;
struct Value;

// Draws entry index of menu, highlighted when highlight is non-zero; leaves the cursor at
// the entry's position.
void draw_item(Menu* menu, int16_t index, int16_t highlight);
// Formats value with the entry's format and draws it at the entry; -1 when the formatting
// buffer cannot be had, else 0. The cursor is left where it was.
int16_t draw_value(const Value* value, const MenuItem* item);
