// The menu section parser.
#pragma once
#include <cstdint>
#include <cstdio>

#include "records/menu.h"

extern const char* const color_words[];
// The first words of entry lines, one line each: X(enumerator, keyword, handler), in the
// order of the keyword table. The enum, entry_words and the handler table are made from it.
#define ENTRY_WORD_LIST(X)                             \
    X(ENTRY_HOTKEY, "hotkey", entry_hotkey)             \
    X(ENTRY_BORDER, "border", entry_border)             \
    X(ENTRY_BACKGROUND, "background", entry_background) \
    X(ENTRY_TEXTCOLOR, "textcolor", entry_textcolor)    \
    X(ENTRY_SET, "set", entry_set)                      \
    X(ENTRY_INPUT, "input", entry_input)                \
    X(ENTRY_BOX, "box", entry_box)                      \
    X(ENTRY_TEXT, "text", entry_text)                   \
    X(ENTRY_DISPLAY, "display", entry_display)          \
    X(ENTRY_ITEM, "item", entry_item)                   \
    X(ENTRY_SEPARATOR, "separator", entry_separator)

// The keywords of ENTRY_WORD_LIST; "" ends the table.
extern const char* const entry_words[];
// The index of each word of entry_words, as lookup_word gives it.
enum EntryWord : int16_t {
#define ENTRY_WORD_ENUMERATOR(id, word, handler) id,
    ENTRY_WORD_LIST(ENTRY_WORD_ENUMERATOR)
#undef ENTRY_WORD_ENUMERATOR
    ENTRY_WORD_COUNT,
};

// The action words of an item line, one line each: X(enumerator, keyword, item flag), in the
// order of the keyword table. The enum, item_actions and the flag table are made from it.
#define ITEM_ACTION_LIST(X)                  \
    X(ACTION_EXECUTE, "execute", ITEM_EXECUTE) \
    X(ACTION_MENU, "menu", ITEM_MENU)          \
    X(ACTION_SCRIPT, "script", ITEM_SCRIPT)

// The keywords of ITEM_ACTION_LIST; "" ends the table.
extern const char* const item_actions[];
// The index of each word of item_actions, as lookup_word gives it.
enum ItemAction : int16_t {
#define ITEM_ACTION_ENUMERATOR(id, word, flag) id,
    ITEM_ACTION_LIST(ITEM_ACTION_ENUMERATOR)
#undef ITEM_ACTION_ENUMERATOR
    ITEM_ACTION_COUNT,
};


// Fills menu from the section whose header's name matches the first word of name (the first
// menu section when name is nullptr). 0 when the menu may be shown, NO_SUCH_SECTION when the
// file has no such section, -1 otherwise.
int16_t parse_menu(FILE* file, Menu* menu, char* name);
