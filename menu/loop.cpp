// The keyboard dialogue of an open menu.
#include "menu/loop.h"

#include <cstring>

#include "console/console.h"
#include "console/keys.h"
#include "menu/actions.h"
#include "platform/system.h"
#include "program/run_state.h"
#include "screen/dump.h"
#include "screen/items.h"
#include "screen/window.h"
#include "vars/commands.h"
#include "vars/variables.h"
#include "video/video.h"

namespace {

// Scan codes of the extended keys the loop moves with.
constexpr uint8_t SCAN_UP = key_scan(KEY_UP), SCAN_DOWN = key_scan(KEY_DOWN), SCAN_LEFT = key_scan(KEY_LEFT);
constexpr uint8_t SCAN_BACKTAB = key_scan(KEY_BACKTAB), SCAN_RIGHT = key_scan(KEY_RIGHT);
constexpr uint8_t SCAN_PGUP = key_scan(KEY_PGUP), SCAN_PGDN = key_scan(KEY_PGDN);

// The loop's own characters beside the control keys' (console/keys.h). The loop dispatches
// on the character a key types (key_character), so a typed character beyond ASCII, whatever
// its low bits, is none of these and goes to the onkey branch.
constexpr uint32_t CHAR_EXTENDED = EXTENDED_KEY_CHAR, CHAR_SHELL = '!', CHAR_REDRAW = '@';

bool selectable(const MenuItem* item) { return (item->flags & SEL_MASK) != 0; }

// The current entry: its index in list order and the entry, always changed together.
struct Current {
    int16_t index;
    MenuItem* item;
};

enum Direction { DIR_UP, DIR_DOWN, DIR_LEFT, DIR_RIGHT };

// Steps along the list, wrapping at either end, to the next selectable entry; the current
// entry is selectable, so at worst the walk comes back to it.
void step_in_list(const Menu* menu, Current* current, bool forward) {
    for (int16_t n = 0; n < menu->item_count; ++n) {
        if (forward) {
            current->item = current->item->next;
            current->index = current->index + 1 >= menu->item_count ? 0 : wrap16(current->index + 1);
        } else {
            current->item = current->item->prev;
            current->index = current->index == 0 ? wrap16(menu->item_count - 1) : wrap16(current->index - 1);
        }
        if (selectable(current->item)) return;
    }
}

// Squared distance between two entries, wrapping in 16 bits as every sum of the system.
int16_t squared_distance(const MenuItem* a, const MenuItem* b) {
    int16_t rows = wrap16(b->row - a->row);
    int16_t cols = wrap16(b->col - a->col);
    return wrap16(wrap16(cols * cols) + wrap16(rows * rows));
}

// The nearest selectable entry in the direction, up and down by squared distance, left and
// right on the same row by column difference. Candidates are taken in list order and only a
// strictly nearer one replaces the best, so ties go to the first. false when there is none.
bool find_nearest(const Menu* menu, Current* current, Direction direction) {
    const MenuItem* from = current->item;
    bool found = false;
    int16_t best_distance = 0;
    Current best = *current;
    MenuItem* item = menu->first_item;
    for (int16_t i = 0; i < menu->item_count; ++i, item = item->next) {
        if (!selectable(item)) continue;
        int16_t distance = 0;
        switch (direction) {
        case DIR_UP:
            if (item->row >= from->row) continue;
            distance = squared_distance(from, item);
            break;
        case DIR_DOWN:
            if (item->row <= from->row) continue;
            distance = squared_distance(from, item);
            break;
        case DIR_LEFT:
            if (item->row != from->row || item->col >= from->col) continue;
            distance = wrap16(from->col - item->col);
            break;
        case DIR_RIGHT:
            if (item->row != from->row || item->col <= from->col) continue;
            distance = wrap16(item->col - from->col);
            break;
        }
        if (!found || distance < best_distance) {
            found = true;
            best_distance = distance;
            best = {i, item};
        }
    }
    if (found) *current = best;
    return found;
}

// Moves in the direction, or without a candidate one selectable entry along the list.
void move_toward(Menu* menu, Current* current, Direction direction) {
    draw_item(menu, current->index, 0);
    if (!find_nearest(menu, current, direction))
        step_in_list(menu, current, direction == DIR_DOWN || direction == DIR_RIGHT);
}

// PgUp: the top row's leftmost selectable entry; PgDn: the bottom row's rightmost. The
// search starts from the first selectable entry, not the current one, so that entries on
// one place go to the first of them in list order.
void move_to_corner(Menu* menu, Current* current, bool top_left) {
    draw_item(menu, current->index, 0);
    const MenuItem* best = nullptr;
    MenuItem* item = menu->first_item;
    for (int16_t i = 0; i < menu->item_count; ++i, item = item->next) {
        if (!selectable(item)) continue;
        bool better = !best ||
                      (top_left ? item->row < best->row || (item->row == best->row && item->col < best->col)
                                : item->row > best->row || (item->row == best->row && item->col > best->col));
        if (better) {
            best = item;
            *current = {i, item};
        }
    }
}

void move_by_scan_code(Menu* menu, Current* current, uint8_t scan) {
    switch (scan) {
    case SCAN_UP: move_toward(menu, current, DIR_UP); break;
    case SCAN_DOWN: move_toward(menu, current, DIR_DOWN); break;
    case SCAN_LEFT:
    case SCAN_BACKTAB: move_toward(menu, current, DIR_LEFT); break;
    case SCAN_RIGHT: move_toward(menu, current, DIR_RIGHT); break;
    case SCAN_PGUP: move_to_corner(menu, current, true); break;
    case SCAN_PGDN: move_to_corner(menu, current, false); break;
    default: break;  // Home, End, F10 and the rest do nothing
    }
}

// Opens the menu section bound to a function key; its result is not this menu's.
void open_hotkey_menu(const char* name) {
    char section[HOTKEY_MENU_SIZE] = {};
    std::memcpy(section, name, strnlen(name, sizeof section - 1));
    start_nested_run("menu", section, section);
}

// The binding of the key: the current entry's own function key first, then the menu's
// bindings, newest first. nullptr when the key is bound to nothing.
const char* bound_menu(Menu* menu, const MenuItem* current, KeyCode key) {
    if (current->hotkey != 0 && current->hotkey == key) return current->hotkey_menu;
    for (MenuHotkey* binding = menu->hotkeys.get(); binding; binding = binding->next.get())
        if (binding->key == key) return binding->menu_name;
    return nullptr;
}

// Display entries follow their variables: they are drawn again after every key.
void redraw_displays(Menu* menu) {
    MenuItem* item = menu->first_item;
    for (int16_t i = 0; i < menu->item_count; ++i, item = item->next)
        if ((item->flags & ITEM_DECORATION) && item->kind == KIND_DISPLAY) draw_item(menu, i, 0);
}

// A command run while something the menu called was up (a nested menu or script) may have
// written anywhere, and a nested window puts back only its own rectangle: when any command
// ran since `before`, the window is drawn whole again, as the at sign draws it. Nothing is
// drawn when none ran. true when it was drawn.
bool redraw_after_commands(Menu* menu, const ConsoleChanges* before, const CursorState* hidden) {
    if (con_changes.commands_run == before->commands_run) return false;
    open_window(menu);
    scr_set_cursor(hidden);
    return true;
}

}  // namespace

int16_t run_menu(Menu* menu) {
    CursorState hidden = {};
    scr_get_cursor(&hidden);
    hidden.look = HIDDEN_LOOK;
    scr_set_cursor(&hidden);

    int16_t count = 0;
    Current current = {0, nullptr};
    MenuItem* item = menu->first_item;
    for (int16_t i = 0; i < menu->item_count; ++i, item = item->next) {
        if (!selectable(item)) continue;
        if (!current.item) current = {i, item};
        ++count;
    }
    if (count == 0) {
        con_key_read();
        return 0;
    }
    if (count == 1) {
        draw_item(menu, current.index, -1);
        int16_t result = activate_item(menu, current.item);
        scr_set_cursor(&hidden);
        return result;
    }

    bool draw = true;
    for (;;) {
        if (draw) draw_item(menu, current.index, -1);
        draw = true;
        KeyCode key = con_key_test();
        if (key == 0) continue;

        if (const char* name = bound_menu(menu, current.item, key)) {
            con_key_read();
            ConsoleChanges before = con_changes;
            open_hotkey_menu(name);
            draw = redraw_after_commands(menu, &before, &hidden);
            continue;
        }

        bool activate = false;
        switch (key_character(key)) {
        case CHAR_EXTENDED:
            con_key_read();
            move_by_scan_code(menu, &current, key_scan(key));
            break;
        case CHAR_CTRL_C:
        case CHAR_CTRL_D:
            con_key_read();
            return -1;
        case CHAR_BACKSPACE:
            con_key_read();
            if (sys_secure()) break;  // the dump would show the imported environment
            dump_variables();
            dump_items(menu);
            break;
        case CHAR_TAB:
            con_key_read();
            move_toward(menu, &current, DIR_RIGHT);
            break;
        case CHAR_LINE_FEED:
        case CHAR_ENTER:
            con_key_read();
            activate = true;
            break;
        case CHAR_ESC:
            con_key_read();
            return 0;
        case CHAR_SHELL:
            con_key_read();
            if (sys_secure()) break;
            close_window(menu);
            run_user_shell();
            open_window(menu);
            scr_set_cursor(&hidden);
            break;
        case CHAR_REDRAW:
            con_key_read();
            open_window(menu);
            scr_set_cursor(&hidden);
            break;
        default:
            if (current.item->flags & ITEM_ONKEY) {
                // The key stays waiting: the entry's action reads it as its first key. When
                // the menu goes on after an action that took no key at all, the key is
                // taken out, or it would activate the entry again without end.
                ConsoleChanges before = con_changes;
                int16_t result = activate_item(menu, current.item);
                if (result != 0) return result;
                if (con_changes.keys_taken == before.keys_taken) con_key_read();
                scr_set_cursor(&hidden);
                redraw_after_commands(menu, &before, &hidden);
            } else {
                con_key_read();
            }
            break;
        }
        if (activate) {
            ConsoleChanges before = con_changes;
            int16_t result = activate_item(menu, current.item);
            if (result != 0) return result;
            scr_set_cursor(&hidden);
            redraw_after_commands(menu, &before, &hidden);
        }
        redraw_displays(menu);
    }
}
