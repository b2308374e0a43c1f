/*
 * Feeds short menu texts to parse_menu and compares the filled Menu, its list of entries and the
 * collected messages with expected values. Most tests run a table of rows, and parse_text writes
 * each text to a temporary file and parses the first menu section in it. A console, a message sink
 * and a menu holder are built anew for a row, so that one row's messages and entries can't reach
 * the next. The memory tests also arm the failure hooks of base/memory.h, which outlast a parse
 * and have to be reset after it.
 */
#include "menu/parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory.h"
#include "menu/actions.h"
#include "menu/test_support.h"
#include "platform/test_console.h"

using menu_test::item_at;
using menu_test::MenuHolder;
using menu_test::parse_text;
using menu_test::text_of;
using Messages = std::vector<std::string>;

// The header words at, dims and name may come in either case and in different orders. Without dims
// the size is computed from the entries, and the title doesn't widen it: "Two words" still gives a
// width of 8.
TEST(ParseMenu, HeaderWords) {
    struct Row {
        const char* header;
        int16_t row, col, height, width;
        // nullptr stands for the cut long title, which is computed in the loop instead of being
        // written out here.
        const char* name;
        Messages messages;
    };
    const std::string long_title(100, 'T');
    // This string has to live as long as rows, which keeps only the pointer from c_str().
    const std::string header_long = "menu m name \"" + long_title + "\"";
    // An unknown header word is reported with the rest of its line, and parsing goes on at the
    // next word. So "wide 3 name x" gives two warnings, for wide and for 3, and the name is still
    // taken. A size with both numbers too large is cut in both but reported once.
    const Row rows[] = {
        {"menu m dims 10,40", 0, 0, 10, 40, "", {}},
        {"menu m at 5,20", 5, 20, 3, 8, "", {}},
        {"MENU m AT 5,20 DIMS 6,30 NAME Main", 5, 20, 6, 30, "Main", {}},
        {"menu m name \"Two words\" at -1,-2", -1, -2, 3, 8, "Two words", {}},
        // A repeated at or dims replaces the earlier pair.
        {"menu m at 1,2 at 3,4", 3, 4, 3, 8, "", {}},
        {"menu m dims 5,20 dims 5,20", 0, 0, 5, 20, "", {}},
        {"menu m dims 24,79 at 1,1 dims 30,90", 1, 1, 30, 90, "", {}},
        {"menu m dims 30000,30000", 0, 0, 255, 255, "", {"warning: menu size cut to 255"}},
        {"menu m dims 3,32767", 0, 0, 3, 255, "", {"warning: menu size cut to 255"}},
        {"menu m at 1,2 wide 3 name x", 1, 2, 3, 8, "x",
         {"warning: unrecognized menu word: wide 3 name x ", "warning: unrecognized menu word: 3 name x "}},
        {header_long.c_str(), 0, 0, 3, 8, nullptr, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.header);
        // The order of these three matters at the end of a round: the menu is released first,
        // while the console and the sink still exist.
        InstalledConsole ic;
        MessageSink sink;
        MenuHolder m;
        // The Tail entry fixes the computed size of the rows without dims: one entry and 2 more
        // rows make 3, four letters and 4 more columns make 8. A failed ASSERT leaves the whole
        // test, so the later rows don't run.
        ASSERT_EQ(parse_text(std::string(r.header) + "\nitem Tail return 1\n", m.get()), 0);
        EXPECT_EQ(m->row, r.row);
        EXPECT_EQ(m->col, r.col);
        EXPECT_EQ(m->height, r.height);
        EXPECT_EQ(m->width, r.width);
        // A title longer than its field is cut to 79 characters.
        EXPECT_EQ(std::string(m->title), r.name ? r.name : long_title.substr(0, 79));
        EXPECT_EQ(sink.messages(), r.messages);
    }
}

// Menu colours are ORed onto the attribute 0x07 and don't replace it. Blue background and yellow
// text give 0x07 | 0x10 | 0x0E = 0x1F. Red text is 4, whose bit is already in 7, so the attribute
// stays 0x07, and light red gives 0x07 | 0x0C = 0x0F.
TEST(ParseMenu, ColoursOrOntoTheDefault) {
    struct Row {
        const char* lines;
        uint8_t attr;
    };
    const Row rows[] = {
        {"", 0x07},
        {"background blue\ntextcolor yellow\n", 0x1F},
        {"background blue\n", 0x17},
        {"textcolor red\n", 0x07},
        {"textcolor ltred\n", 0x0F},
        {"background RED\n", 0x47},
        {"background nocolour\ntextcolor\n", 0x07},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.lines);
        InstalledConsole ic;
        MessageSink sink;
        MenuHolder m;
        ASSERT_EQ(parse_text(std::string("menu m\n") + r.lines + "item X return 1\n", m.get()), 0);
        EXPECT_EQ(m->attr, r.attr);
        // At menu level an unknown or absent colour word changes nothing and gives no message,
        // unlike an unknown textcolor on a text line, which warns.
        EXPECT_TRUE(sink.messages().empty());
    }
}

// Decorations take the menu's attribute of the moment their line is read.
TEST(ParseMenu, DecorationsInheritTheAttributeWhenRead) {
    InstalledConsole ic;
    MessageSink sink;
    MenuHolder m;
    // The lines cover both cases: box, box and display W name no colour and take the menu's,
    // before and after the background line, while the other decorations name their own.
    ASSERT_EQ(parse_text("menu m\n"
                         "box at 1,1 dims 3,10\n"
                         "background blue\n"
                         "box\n"
                         "text Hi textcolor yellow\n"
                         "display V background red\n"
                         "text Own background red textcolor yellow\n"
                         "display W\n"
                         "item X return 1\n",
                         m.get()),
              0);
    // The box, the box, the text, the display, the text, the display, the entry: an entry is
    // drawn in the menu's attribute.
    const uint8_t attrs[] = {0x07, 0x17, 0x0E, 0x40, 0x4E, 0x17, 0x00};
    for (int i = 0; i < int(std::size(attrs)); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(item_at(m.get(), i)->attr, attrs[i]);
    }
    // The colours on the decoration lines leave the menu's attribute as the background line set
    // it: 0x07 | 0x10.
    EXPECT_EQ(m->attr, 0x17);
}

// A second border line adds to the first instead of replacing it: none is 1 and type1 is 2, so
// both together give 3, the same value as type2. A bare border line is silent, while an unknown
// type warns and leaves 0.
TEST(ParseMenu, BorderLinesCombine) {
    struct Row {
        const char* lines;
        uint8_t border;
        Messages messages;
    };
    const Row rows[] = {
        {"", 0, {}},
        {"border none\n", 1, {}},
        {"border type1\n", 2, {}},
        {"border TYPE2\n", 3, {}},
        {"border none\nborder type1\n", 3, {}},
        {"border\n", 0, {}},
        {"border thick\n", 0, {"warning: unrecognized border type"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.lines);
        InstalledConsole ic;
        MessageSink sink;
        MenuHolder m;
        ASSERT_EQ(parse_text(std::string("menu m\n") + r.lines + "item X return 1\n", m.get()), 0);
        EXPECT_EQ(m->border, r.border);
        EXPECT_EQ(sink.messages(), r.messages);
    }
}

TEST(ParseMenu, MenuLevelHotkeys) {
    InstalledConsole ic;
    MessageSink sink;
    MenuHolder m;
    // F5 is bound twice, in both cases of the letter, to show that a second binding doesn't remove
    // the first. The four lines from F0 on have no valid key name: a digit out of range, a wrong
    // letter, no digit, and no word.
    ASSERT_EQ(parse_text("menu m at 4,10\n"
                         "hotkey F5 first\n"
                         "hotkey f5 second extra\n"
                         "hotkey F1 \"quoted name\"\n"
                         "hotkey F0 zero\n"
                         "hotkey G5 gee\n"
                         "hotkey F\n"
                         "hotkey\n"
                         "item X return 1\n",
                         m.get()),
              0);
    // Every hotkey line adds an empty entry, good key name or not.
    ASSERT_EQ(m->item_count, 8);
    // The empty entries count towards the computed height: 8 entries and 2 more rows.
    EXPECT_EQ(m->height, 10);
    MenuItem* x = item_at(m.get(), 7);
    EXPECT_EQ(text_of(x), "X");
    // An entry's row is the menu's row, plus 1, plus its index in the list: 4 + 1 + 7 = 12. The
    // empty hotkey entries therefore push X down.
    EXPECT_EQ(x->row, 12);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(item_at(m.get(), i)->flags, 0);
        EXPECT_EQ(item_at(m.get(), i)->text, nullptr);
    }
    // Newest first; the name is one token, quotes and all.
    std::vector<std::pair<uint16_t, std::string>> bindings;
    // The list owns its nodes through next, so the walk borrows plain pointers and leaves the menu
    // unchanged.
    for (MenuHotkey* h = m->hotkeys.get(); h; h = h->next.get()) bindings.emplace_back(h->key, h->menu_name);
    EXPECT_EQ(bindings, (std::vector<std::pair<uint16_t, std::string>>{
                            {0x3B00, "\"quoted"}, {0x3F00, "second"}, {0x3F00, "first"}}));
    // One error for each of the four bad lines. The surplus words after a good binding, such as
    // extra, are dropped without a message.
    EXPECT_EQ(sink.messages(), (Messages(4, "error: expected 'F[1-9]' for hotkey")));
}

// Item words add up: each action sets its own flag, but there is one parameter, so the last
// action's text wins. "execute ls menu sub" has both flags, 0x02 | 0x04 = 0x06, and keeps only
// "sub".
TEST(ParseMenu, ItemWords) {
    struct Row {
        const char* line;
        const char* text;
        uint8_t flags;
        uint16_t retval_kind;
        int16_t retval_int;
        // nullptr here means that the name isn't checked, whereas a nullptr param requires that
        // the entry has no parameter string.
        const char* retval_name;
        const char* param;
        int16_t length, height;
        uint16_t hotkey;
        // nullptr stands for the cut form of long_menu; "" means that the entry has no hotkey
        // menu.
        const char* hotkey_menu;
        Messages messages;
    };
    const std::string long_menu(100, 'h');
    const std::string long_hotkey_line = "item K return 1 hotkey F2 " + long_menu;
    // A return number is kept in 16 bits, so 70000 becomes 70000 - 65536 = 4464, and "7up" gives
    // its leading digits, 7. A word that starts with no digit is kept as a name. After a bad key
    // the word is read again as an item word, so X9 gives two errors, and the menu m after it
    // still counts.
    const Row rows[] = {
        {"item Plain", "Plain", 0x00, 0, 0, nullptr, nullptr, 0, 0, 0, "", {}},
        {"item", "<none>", 0x00, 0, 0, nullptr, nullptr, 0, 0, 0, "", {}},
        {"item \"&Two words\" return 12", "&Two words", 0x01, VALUE_INT, 12, nullptr, nullptr, 0, 0, 0, "", {}},
        {"item R return 70000", "R", 0x01, VALUE_INT, 4464, nullptr, nullptr, 0, 0, 0, "", {}},
        {"item R return 7up", "R", 0x01, VALUE_INT, 7, nullptr, nullptr, 0, 0, 0, "", {}},
        {"item R return result", "R", 0x01, VALUE_STR, 0, "result", nullptr, 0, 0, 0, "", {}},
        {"item E execute \"ls -l\" return 1", "E", 0x03, VALUE_INT, 1, nullptr, "ls -l", 0, 0, 0, "", {}},
        {"item Both execute ls menu sub", "Both", 0x06, 0, 0, nullptr, "sub", 0, 0, 0, "", {}},
        {"item S script \"install result\" onkey", "S", 0x28, 0, 0, nullptr, "install result", 0, 0, 0, "", {}},
        {"item L length 20,3 menu m", "L", 0x04, 0, 0, nullptr, "m", 20, 3, 0, "", {}},
        {"item L length 20,3 length 5,1", "L", 0x00, 0, 0, nullptr, nullptr, 5, 1, 0, "", {}},
        // The label is the first word, whatever it is: the pair after it is no item word.
        {"item at 3,4", "at", 0x00, 0, 0, nullptr, nullptr, 0, 0, 0, "", {"error: unknown 'item' word: 3,4 "}},
        {"item H return 1 hotkey F3 helpmenu", "H", 0x01, VALUE_INT, 1, nullptr, nullptr, 0, 0, 0x3D00,
         "helpmenu", {}},
        {long_hotkey_line.c_str(), "K", 0x01, VALUE_INT, 1, nullptr, nullptr, 0, 0, 0x3C00, nullptr, {}},
        {"item B return 1 hotkey X9 menu m", "B", 0x05, VALUE_INT, 1, nullptr, "m", 0, 0, 0, "",
         {"error: expected 'F[1-9]' for item hotkey", "error: unknown 'item' word: X9 menu m "}},
        {"item U bogus return 2", "U", 0x01, VALUE_INT, 2, nullptr, nullptr, 0, 0, 0, "",
         {"error: unknown 'item' word: bogus return 2 "}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        InstalledConsole ic;
        MessageSink sink;
        MenuHolder m;
        ASSERT_EQ(parse_text(std::string("menu m\n") + r.line + "\nitem Other return 1\n", m.get()), 0);
        // The entry under test is the first in the list; Other follows it.
        MenuItem* item = m->first_item;
        EXPECT_EQ(text_of(item), r.text);
        EXPECT_EQ(item->flags, r.flags);
        EXPECT_EQ(item->retval.kind, r.retval_kind);
        if (r.retval_kind == VALUE_INT) {
            EXPECT_EQ(item->retval.int_value, r.retval_int);
        }
        if (r.retval_name) {
            // An ASSERT, since the comparison below would read through a null pointer.
            ASSERT_NE(item->retval.string_value, nullptr);
            EXPECT_STREQ(item->retval.string_value.get(), r.retval_name);
        }
        if (r.param) {
            EXPECT_EQ(item->param.kind, VALUE_STR);
            ASSERT_NE(item->param.string_value, nullptr);
            EXPECT_STREQ(item->param.string_value.get(), r.param);
        } else {
            EXPECT_EQ(item->param.string_value, nullptr);
        }
        EXPECT_EQ(item->length, r.length);
        EXPECT_EQ(item->height, r.height);
        EXPECT_EQ(item->hotkey, r.hotkey);
        // A menu name longer than the field is cut to 87 characters.
        EXPECT_EQ(std::string(item->hotkey_menu), r.hotkey_menu ? r.hotkey_menu : long_menu.substr(0, 87));
        EXPECT_EQ(sink.messages(), r.messages);
    }
}

TEST(ParseMenu, TextDisplayAndSeparatorWords) {
    InstalledConsole ic;
    MessageSink sink;
    MenuHolder m;
    // Wrong words are mixed in with good ones to show that a line keeps its entry and its label,
    // and that the lines after it are read as usual.
    ASSERT_EQ(parse_text("menu m at 2,3\n"
                         "text \"Hello there\" using \"%-20s\" at 4,5 dims 30,2\n"
                         "text Odd wobble textcolor mauve\n"
                         "text\n"
                         "display count using \"%5d\" at 1,1 textcolor yellow\n"
                         "display other sideways\n"
                         "separator\n"
                         "separator \"=-\" ignored words\n"
                         "box dims 4,12 at 1,2 whatever\n"
                         "input anything at all\n"
                         "item X return 1\n",
                         m.get()),
              0);
    MenuItem* text = item_at(m.get(), 0);
    EXPECT_EQ(text->flags, ITEM_DECORATION);
    EXPECT_EQ(text->kind, KIND_TEXT);
    EXPECT_EQ(text_of(text), "Hello there");
    EXPECT_EQ(text->param.kind, 0);  // the format sits in the string part only
    ASSERT_NE(text->param.string_value, nullptr);
    EXPECT_STREQ(text->param.string_value.get(), "%-20s");
    // Positions given with at are relative to the menu, which is at 2,3: row 2 + 4 = 6 and column
    // 3 + 5 = 8.
    EXPECT_EQ(text->row, 6);
    EXPECT_EQ(text->col, 8);
    EXPECT_EQ(text->length, 30);  // width first for text
    EXPECT_EQ(text->height, 2);

    EXPECT_EQ(text_of(item_at(m.get(), 1)), "Odd");
    EXPECT_EQ(item_at(m.get(), 2)->text, nullptr);

    MenuItem* display = item_at(m.get(), 3);
    EXPECT_EQ(display->flags, ITEM_DECORATION);
    EXPECT_EQ(display->kind, KIND_DISPLAY);
    EXPECT_EQ(text_of(display), "count");
    // Unlike a text entry, a display entry marks its parameter as a string, although both take the
    // format from using.
    EXPECT_EQ(display->param.kind, VALUE_STR);
    EXPECT_STREQ(display->param.string_value.get(), "%5d");
    EXPECT_EQ(display->attr, 0x0E);
    EXPECT_EQ(text_of(item_at(m.get(), 4)), "other");

    EXPECT_EQ(item_at(m.get(), 5)->flags, ITEM_SEPARATOR);
    EXPECT_EQ(item_at(m.get(), 5)->text, nullptr);
    EXPECT_EQ(text_of(item_at(m.get(), 6)), "=-");

    MenuItem* box = item_at(m.get(), 7);
    EXPECT_EQ(box->kind, KIND_BOX);
    EXPECT_EQ(box->flags, ITEM_DECORATION);
    EXPECT_EQ(box->height, 4);  // rows first for box
    EXPECT_EQ(box->length, 12);
    EXPECT_EQ(box->row, 3);
    EXPECT_EQ(box->col, 5);
    EXPECT_EQ(box->text, nullptr);

    MenuItem* input = item_at(m.get(), 8);
    EXPECT_EQ(input->flags, 0);
    EXPECT_EQ(input->text, nullptr);
    // The menu's row 2, plus 1, plus the index 8.
    EXPECT_EQ(input->row, 11);  // stacked on the line of its index

    // Only text and display report words they don't know. The surplus words on the separator, box
    // and input lines give no message.
    EXPECT_EQ(sink.messages(), (Messages{
                                   "warning: unrecognized 'text' word: wobble textcolor mauve ",
                                   "warning: unrecognized color word: mauve ",
                                   "warning: unrecognized 'display' word: sideways ",
                               }));
}

// A default size beyond what the screen's bytes can address is cut as a given one is.
TEST(ParseMenu, ComputedSizeIsCutTo255) {
    std::string many_items;
    for (int i = 0; i < 300; ++i) many_items += "item x\n";
    struct Row {
        std::string body;
        int16_t height, width;
    };
    // The first body needs 300 + 4 = 304 columns and 1 + 2 = 3 rows; the second needs 300 + 2 =
    // 302 rows and 1 + 4 = 5 columns. So each row goes over the limit in one direction, and the
    // other size has to stay as computed.
    const Row rows[] = {
        {"item " + std::string(300, 'w') + "\n", 3, 255},
        {many_items, 255, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.height);
        InstalledConsole ic;
        MessageSink sink;
        MenuHolder m;
        ASSERT_EQ(parse_text("menu m\n" + r.body, m.get()), 0);
        EXPECT_EQ(m->height, r.height);
        EXPECT_EQ(m->width, r.width);
        EXPECT_EQ(sink.messages(), Messages{"warning: menu size cut to 255"});
    }
}

// The computed width counts a label's characters: a window around a Cyrillic label is as
// wide as around its ASCII twin; a menu name too long for its buffer is cut at a character.
TEST(ParseMenu, WidthsCountCharacters) {
    // Both labels have six letters, so the width is 6 + 4 = 10. The Cyrillic one takes 12 bytes in
    // UTF-8, and counting bytes would give 16.
    for (const char* label : {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "Privet"}) {
        SCOPED_TRACE(label);
        InstalledConsole ic;
        MenuHolder m;
        ASSERT_EQ(parse_text(std::string("menu m\nitem \"") + label + "\" return 1\n", m.get()), 0);
        EXPECT_EQ(m->width, 10);
    }
    InstalledConsole ic;
    MenuHolder m;
    // Built from a two-byte letter until it is longer than the title can hold. The title takes 79
    // bytes, an odd number, so a plain cut by bytes would split the fortieth letter; a cut at a
    // character leaves at most 78.
    std::string name;
    while (name.size() < MENU_NAME_SIZE + 4) name += "\xD0\x96";
    ASSERT_EQ(parse_text("menu m name " + name + "\nitem x\n", m.get()), 0);
    std::string title = m->title;
    EXPECT_LT(title.size(), std::size_t(MENU_NAME_SIZE));
    EXPECT_EQ(title.size() % 2, 0u);  // whole letters only
    // The title has to be an unchanged beginning of the name, not merely of an even length.
    EXPECT_EQ(title, name.substr(0, title.size()));
}

TEST(ParseMenu, ReparsingClearsTheMenu) {
    InstalledConsole ic;
    MessageSink sink;
    MenuHolder m;
    // The first parse sets a position, a title, a hotkey and a colour, none of which the second
    // text gives. Anything left over would show in the checks below.
    ASSERT_EQ(parse_text("menu a at 3,3 name A\nhotkey F1 x\nbackground red\nitem X return 1\n", m.get()), 0);
    ASSERT_EQ(parse_text("menu b\nitem Y return 1\n", m.get()), 0);
    EXPECT_EQ(m->item_count, 1);
    EXPECT_EQ(text_of(m->first_item), "Y");
    EXPECT_EQ(m->hotkeys, nullptr);
    EXPECT_EQ(m->attr, 0x07);
    EXPECT_EQ(m->row, 0);
    EXPECT_STREQ(m->title, "");
}

// Running out of memory for the line buffer or for an entry fails the parse: no block of any
// size for the line buffer, and the section is not even looked for; every request above an
// entry's size failing, the line buffer shrinks and the entry fails.
TEST(ParseMenu, NoMemoryForTheLineBufferOrAnEntryFailsTheParse) {
    struct Row {
        const char* name;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*fail)();
        const char* message;
    };
    // The first row fails all requests from the first on, so no smaller line buffer can be had
    // either. The second limits the block size to one byte less than a MenuItem, which still
    // leaves room for a smaller line buffer.
    const Row rows[] = {
        {"line buffer", [] { mem_fail_from_nth(1); }, "error: no memory for input line"},
        {"entry", [] { mem_set_largest_block(static_cast<long>(sizeof(MenuItem)) - 1); },
         "warning: no memory for item"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        InstalledConsole ic;
        MessageSink sink;
        MenuHolder m;
        // Armed after the fixtures are built and right before the parse, so that the failure falls
        // on the parser's requests.
        r.fail();
        EXPECT_EQ(parse_text("menu m\nitem X return 1\n", m.get()), -1);
        // The hooks hold until they are reset; without this the next row would start with memory
        // still failing.
        mem_reset_hooks();
        EXPECT_EQ(sink.messages(), (Messages{r.message}));
        // A failed parse leaves an empty menu, with the count and the list in agreement.
        EXPECT_EQ(m->item_count, 0);
        EXPECT_EQ(m->first_item, nullptr);
    }
}

// Running out of memory for what an entry holds keeps the entry and what it had before the
// failure. The requests of a line, in order: the line buffer, the entry, then what the entry
// holds (its label first). A return word whose variable name finds no memory still makes
// the entry one that returns: it stays selectable, and choosing it gives -1, as a name that
// names no variable does.
TEST(ParseMenu, NoMemoryForWhatAnEntryHolds) {
    struct Row {
        const char* line;
        // Counted from 1: 3 is the first thing the entry holds, such as its label or hotkey
        // record, and 4 is the next, such as a format or a variable name.
        long fail_nth;
        Messages messages;
        bool text_kept;
        uint16_t retval_kind;  // 0: the entry returns nothing
        int16_t chosen;        // what choosing an entry that returns gives
    };
    // In the first row the label is lost, but the words after it are still read, so the entry
    // returns 4. In the last row the label is kept and the variable name is lost.
    const Row rows[] = {
        {"item Label return 4", 3, {"warning: no memory for string: Label return 4 "}, false, VALUE_INT, 4},
        {"hotkey F2 other", 3, {"error: no memory for hotkey"}, false, 0, 0},
        {"text Hello using \"%s!\"", 3, {"warning: no memory for displaymsg: Hello using \"%s!\" "}, false, 0, 0},
        {"text Hello using \"%s!\"", 4, {"warning: no memory for displaymsg format string"}, true, 0, 0},
        {"display count at 1,1", 3, {"warning: no memory for display: count at 1,1 "}, false, 0, 0},
        {"separator =-", 3, {"warning: no memory for string"}, false, 0, 0},
        {"item Named return result", 4, {"warning: no memory for string: result "}, true, VALUE_STR, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        InstalledConsole ic;
        MessageSink sink;
        MenuHolder m;
        // Just this one request fails, so the parser can go on and store the item X line in full.
        mem_fail_nth(r.fail_nth);
        ASSERT_EQ(parse_text(std::string("menu m\n") + r.line + "\nitem X return 1\n", m.get()), 0);
        mem_reset_hooks();
        EXPECT_EQ(sink.messages(), r.messages);
        EXPECT_EQ(m->item_count, 2);  // the entry stays
        MenuItem* first = m->first_item;
        EXPECT_EQ(m->hotkeys, nullptr);
        EXPECT_EQ(first->text != nullptr, r.text_kept);
        // When the label was kept, the failed request was for the format or the variable name, so
        // both strings have to be null and not half filled.
        if (r.text_kept) {
            EXPECT_EQ(first->param.string_value, nullptr);
            EXPECT_EQ(first->retval.string_value, nullptr);
        }
        if (r.retval_kind != 0) {
            EXPECT_EQ(first->flags, ITEM_RETURN);
            EXPECT_EQ(first->retval.kind, r.retval_kind);
            if (r.retval_kind == VALUE_INT) {
                EXPECT_EQ(first->retval.int_value, r.chosen);
            }
            // Choosing the entry shows that the parsed state can be used: the integer comes back
            // as it is, and a string return without a name gives -1.
            EXPECT_EQ(activate_item(m.get(), first), r.chosen);
        }
    }
}
