// The menu section parser.
#pragma once
#include <cstdint>
#include <cstdio>

#include "menu/menu.h"

extern const char* const color_words[];
// The first words of entry lines: hotkey, border, background, textcolor, set, input, box,
// text, display, item, separator; "" ends the table.
extern const char* const entry_words[];
// The action words of an item line: execute, menu, script; "" ends the table.
extern const char* const item_actions[];

// Fills menu from the section whose header's name matches the first word of name (the first
// menu section when name is nullptr). 0 when the menu may be shown, NO_SUCH_SECTION when the
// file has no such section, -1 otherwise.
int16_t parse_menu(FILE* file, Menu* menu, char* name);
// Reads the entry lines after the header with the caller's line buffer; 0 at the end of the
// section, -1 when an entry cannot be allocated.
int16_t parse_menu_entries(FILE* file, Menu* menu, char* line, int16_t size);
