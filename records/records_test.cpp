#include "records/menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/memory.h"
#include "platform/test_console.h"
#include "vars/test_variables.h"
#include "video/message.h"
#include "video/test_messages.h"

TEST(AppendItem, LinksTheCircularListInAppendOrder) {
    InstalledConsole ic;
    Menu menu{};
    MenuItem* a = append_item(&menu);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(menu.first_item, a);
    EXPECT_EQ(a->next, a);
    EXPECT_EQ(a->prev, a);
    EXPECT_EQ(menu.item_count, 1);

    MenuItem* b = append_item(&menu);
    MenuItem* c = append_item(&menu);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(menu.item_count, 3);
    EXPECT_EQ(menu.first_item, a);
    EXPECT_EQ(a->prev, c);
    EXPECT_EQ(c->next, a);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->prev, a);

    // item_count steps along prev visit the entries in reverse and end at the first.
    std::vector<MenuItem*> seen;
    MenuItem* p = menu.first_item;
    for (int i = 0; i < menu.item_count; ++i) {
        p = p->prev;
        seen.push_back(p);
    }
    EXPECT_EQ(seen, (std::vector<MenuItem*>{c, b, a}));

    // The storage chain holds the same entries in the same order.
    EXPECT_EQ(menu.owned_items.get(), a);
    EXPECT_EQ(a->owned_next.get(), b);
    EXPECT_EQ(b->owned_next.get(), c);
    EXPECT_EQ(menu.owned_last, c);
    release_menu(&menu);
}

TEST(AppendItem, NoMemoryWarnsAndLeavesTheMenuAlone) {
    InstalledConsole ic;
    MessageSink sink;
    Menu menu{};
    MenuItem* a = append_item(&menu);
    ASSERT_NE(a, nullptr);
    mem_fail_nth(1);
    EXPECT_EQ(append_item(&menu), nullptr);
    EXPECT_EQ(sink.messages(), (std::vector<std::string>{"warning: no memory for item"}));
    EXPECT_EQ(menu.item_count, 1);
    EXPECT_EQ(a->next, a);
    EXPECT_EQ(a->prev, a);
    EXPECT_EQ(menu.owned_last, a);
    // The next entry links as if the failure had not happened.
    MenuItem* b = append_item(&menu);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->next, a);
    release_menu(&menu);
}

// Everything the menu owns goes (the sanitizer build sees any leak), and a second call
// finds nothing to do.
TEST(ReleaseMenu, FreesEntriesBindingsAndBufferAndCanBeRepeated) {
    InstalledConsole ic;
    Menu menu{};
    for (int i = 0; i < 3; ++i) {
        MenuItem* item = append_item(&menu);
        ASSERT_NE(item, nullptr);
        item->text = owned_text("label");
        item->param.kind = VALUE_STR;
        item->param.string_value = owned_text("command");
        item->retval.kind = VALUE_STR;
        item->retval.string_value = owned_text("result");
    }
    for (int i = 0; i < 2; ++i) {
        auto hotkey = alloc_record<MenuHotkey>();
        hotkey->next = std::move(menu.hotkeys);
        menu.hotkeys = std::move(hotkey);
    }
    menu.screen.width = 4;
    menu.screen.height = 2;
    menu.screen.buffer = alloc_cells(8);
    menu.attr = 0x1F;

    release_menu(&menu);
    EXPECT_EQ(menu.first_item, nullptr);
    EXPECT_EQ(menu.item_count, 0);
    EXPECT_EQ(menu.owned_items, nullptr);
    EXPECT_EQ(menu.owned_last, nullptr);
    EXPECT_EQ(menu.hotkeys, nullptr);
    EXPECT_EQ(menu.screen.buffer, nullptr);
    EXPECT_EQ(menu.attr, 0x1F);  // the rest of the record is the owner's

    release_menu(&menu);
    EXPECT_EQ(menu.item_count, 0);

    // Released, the menu takes new entries as an empty one.
    MenuItem* a = append_item(&menu);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(menu.first_item, a);
    EXPECT_EQ(a->next, a);
    release_menu(&menu);
}

// A menu parsed but never shown has no saved screen: its entries and bindings go all the same.
TEST(ReleaseMenu, NeverShownMenuFreesItsEntriesAndBindings) {
    InstalledConsole ic;
    Menu menu{};
    ASSERT_NE(append_item(&menu), nullptr);
    ASSERT_NE(append_item(&menu), nullptr);
    menu.hotkeys = alloc_record<MenuHotkey>();
    ASSERT_NE(menu.hotkeys, nullptr);
    release_menu(&menu);
    EXPECT_EQ(menu.screen.buffer, nullptr);
    EXPECT_EQ(menu.first_item, nullptr);
    EXPECT_EQ(menu.item_count, 0);
    EXPECT_EQ(menu.owned_items, nullptr);
    EXPECT_EQ(menu.owned_last, nullptr);
    EXPECT_EQ(menu.hotkeys, nullptr);
}

// A chain this long would overflow the stack if its records were freed recursively.
TEST(ReleaseMenu, LongChainsAreFreedWithoutRecursion) {
    InstalledConsole ic;
    Menu menu{};
    for (long i = 0; i < 200000; ++i) ASSERT_NE(append_item(&menu), nullptr);
    for (long i = 0; i < 200000; ++i) {
        auto hotkey = alloc_record<MenuHotkey>();
        hotkey->next = std::move(menu.hotkeys);
        menu.hotkeys = std::move(hotkey);
    }
    release_menu(&menu);
    EXPECT_EQ(menu.owned_items, nullptr);
    EXPECT_EQ(menu.hotkeys, nullptr);
}
