// The menu records: a Menu with its circular list of entries and its function-key bindings.
#include "records/menu.h"

#include <utility>

#include "base/memory.h"
#include "video/message.h"

// The entry goes into two chains: the circular next/prev list that every walk follows, and
// the storage chain owned_items -> owned_next, in append order, that owns it.
MenuItem* append_item(Menu* menu) {
    std::unique_ptr<MenuItem> storage = alloc_record<MenuItem>();
    if (!storage) {
        show_message("warning: no memory for item");
        return nullptr;
    }
    MenuItem* item = storage.get();
    if (menu->owned_last)
        menu->owned_last->owned_next = std::move(storage);
    else
        menu->owned_items = std::move(storage);
    menu->owned_last = item;

    if (!menu->first_item) {
        menu->first_item = item;
        item->next = item;
        item->prev = item;
    } else {
        MenuItem* last = menu->first_item->prev;
        last->next = item;
        item->prev = last;
        item->next = menu->first_item;
        menu->first_item->prev = item;
    }
    menu->item_count = wrap16(menu->item_count + 1);
    return item;
}

// Both chains are taken apart one record at a time, so that a long menu never unwinds
// through nested destructors. Each entry frees its own text, param and retval strings.
void release_menu(Menu* menu) {
    std::unique_ptr<MenuItem> item = std::move(menu->owned_items);
    while (item) {
        std::unique_ptr<MenuItem> next = std::move(item->owned_next);
        item = std::move(next);
    }
    menu->owned_last = nullptr;
    menu->first_item = nullptr;
    menu->item_count = 0;

    std::unique_ptr<MenuHotkey> hotkey = std::move(menu->hotkeys);
    while (hotkey) {
        std::unique_ptr<MenuHotkey> next = std::move(hotkey->next);
        hotkey = std::move(next);
    }

    menu->screen.buffer.reset();
}
