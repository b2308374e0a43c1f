// The menu records: a Menu with a circular doubly linked list of entries and a list of
// function-key bindings.
#pragma once
#include <cstdint>
#include <memory>

#include "program/limits.h"
#include "vars/value.h"
#include "video/video.h"

// Entry flags.
constexpr uint8_t ITEM_RETURN = 0x01;
constexpr uint8_t ITEM_EXECUTE = 0x02;
constexpr uint8_t ITEM_MENU = 0x04;
constexpr uint8_t ITEM_SCRIPT = 0x08;
constexpr uint8_t ITEM_DECORATION = 0x10;  // box, text, display
constexpr uint8_t ITEM_ONKEY = 0x20;
constexpr uint8_t ITEM_SEPARATOR = 0x80;
constexpr uint8_t SEL_MASK = 0x0F;

// Decoration kinds.
constexpr int16_t KIND_DISPLAY = 0;
constexpr int16_t KIND_BOX = 1;
constexpr int16_t KIND_TEXT = 2;

struct MenuHotkey {
    uint16_t key;
    char menu_name[MENU_NAME_SIZE];
    std::unique_ptr<MenuHotkey> next;  // the binding defined before this one
};

struct MenuItem {
    int16_t row;
    int16_t col;
    int16_t length;  // label padding width; width of a box or text entry
    int16_t height;
    uint8_t flags;
    uint8_t attr;
    int16_t kind;
    Value param;   // command, menu or script name; format of a display or text entry
    Value retval;  // VALUE_INT number, VALUE_STR variable name, or kind 0
    std::unique_ptr<char[]> text;
    MenuItem* next;  // circular: the last entry's next is the first
    MenuItem* prev;
    uint16_t hotkey;
    char hotkey_menu[HOTKEY_MENU_SIZE];
    std::unique_ptr<MenuItem> owned_next;  // storage chain held by the Menu, in append order
};

struct Menu {
    char title[MENU_NAME_SIZE];
    int16_t row;
    int16_t col;
    int16_t width;
    int16_t height;
    uint8_t border;  // style in bits 0-1
    uint8_t attr;
    int16_t item_count;
    MenuItem* first_item;
    CursorState cursor;
    ScreenSave screen;
    std::unique_ptr<MenuHotkey> hotkeys;  // newest first
    std::unique_ptr<MenuItem> owned_items;
    MenuItem* owned_last;
};

// The style word of a menu (border low, attr high) and of an entry (flags low, attr high).
inline uint16_t menu_style(const Menu* menu) { return uint16_t(menu->border | menu->attr << 8); }
inline uint16_t item_style(const MenuItem* item) { return uint16_t(item->flags | item->attr << 8); }

// Adds a zero-filled entry at the end of the list and returns it; nullptr when memory runs
// out (after the warning "warning: no memory for item").
MenuItem* append_item(Menu* menu);
// Frees the entries and all they own, the bindings and the screen buffer; the list is empty
// afterwards and a second call does nothing.
void release_menu(Menu* menu);
