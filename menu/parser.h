// The menu section parser.
#pragma once
#include <cstdint>
#include <cstdio>

#include "records/menu.h"

extern const char* const color_words[];
// The first words of entry lines: hotkey, border, background, textcolor, set, input, box,
// text, display, item, separator; "" ends the table.
extern const char* const entry_words[];
// The index of each word of entry_words, as lookup_word gives it.
enum EntryWord : int16_t {
    ENTRY_HOTKEY, ENTRY_BORDER, ENTRY_BACKGROUND, ENTRY_TEXTCOLOR, ENTRY_SET, ENTRY_INPUT,
    ENTRY_BOX, ENTRY_TEXT, ENTRY_DISPLAY, ENTRY_ITEM, ENTRY_SEPARATOR, ENTRY_WORD_COUNT,
};
// The action words of an item line: execute, menu, script; "" ends the table.
extern const char* const item_actions[];
// The index of each word of item_actions, as lookup_word gives it.
enum ItemAction : int16_t { ACTION_EXECUTE, ACTION_MENU, ACTION_SCRIPT, ITEM_ACTION_COUNT };

// Watches the parser (menurun-tool check judges the records it makes this way); both are
// null in a run. line is called after each line of a section's body that the parser reads:
// for an entry, once its handler has filled the records, with its index in entry_words and
// the text after its keyword; for a line that starts with no keyword (a comment), with -1
// and the whole line. item_action is called for each action word of an item line, with its
// index in item_actions, as the parser reads it.
struct MenuParseWatch {
    void (*line)(int16_t entry, const Menu* menu, char* words);
    void (*item_action)(int16_t action);
};
extern MenuParseWatch menu_parse_watch;

// Fills menu from the section whose header's name matches the first word of name (the first
// menu section when name is nullptr). 0 when the menu may be shown, NO_SUCH_SECTION when the
// file has no such section, -1 otherwise.
int16_t parse_menu(FILE* file, Menu* menu, char* name);
