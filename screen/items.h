// Drawing one entry of a menu.
#pragma once
#include <cstdint>

struct Menu;
struct MenuItem;
struct Value;

// Draws entry index of menu, highlighted when highlight is non-zero; leaves the cursor at
// the entry's position.
void draw_item(Menu* menu, int16_t index, int16_t highlight);
// The conversion letter of a `using` format that takes exactly one value of the given kind
// (VALUE_STR or VALUE_INT), or 0. A string takes %s; an integer takes d i u x X o c. Flags,
// a width and a precision of digits are allowed where the C library defines them for the
// conversion, h only before d i u x X o; no %n, no '*', no other length modifier, no second
// conversion; %% is a literal anywhere.
char format_conversion(const char* format, uint16_t kind);
// Formats value with the entry's format and draws it at the entry; -1 when the formatting
// buffer cannot be had, else 0. The cursor is left where it was.
int16_t draw_value(const Value* value, const MenuItem* item);
