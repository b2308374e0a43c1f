/*
 * Checks both dumps against a console kept in memory. The dump_menu tests compare all the text
 * sent to standard output, while the dump_items tests read the window from the screen at each key
 * wait or collect the messages through a sink. Menus are built by hand, entry by entry, and the
 * expected texts are spelled out except for addresses, which differ from run to run and are
 * formatted when the test runs.
 */
#include "screen/dump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/test_console.h"
#include "program/observers.h"
#include "records/menu.h"
#include "video/message.h"

namespace {

// The extra byte is for the zero that strcpy writes; the caller owns the copy and moves it into a
// record.
std::unique_ptr<char[]> text_of(const char* s) {
    std::unique_ptr<char[]> t = alloc_text(std::strlen(s) + 1);
    std::strcpy(t.get(), s);
    return t;
}

// The C library chooses how %p looks, and glibc writes a null pointer as (nil), so expected texts
// take their addresses from here.
std::string ptr(const void* p) {
    char text[40];
    std::snprintf(text, sizeof text, "%p", p);
    return text;
}

// Returns the entry inside the menu's list, so that a test can go on to set its kind, size or
// values. A null text leaves the entry without one.
MenuItem* add(Menu* menu, uint8_t flags, int16_t row, int16_t col, const char* text) {
    MenuItem* item = append_item(menu);
    item->flags = flags;
    item->row = row;
    item->col = col;
    if (text) item->text = text_of(text);
    return item;
}

std::vector<std::string> shown;
// Copies the text, because dump_items builds each line in a local buffer that is gone by the next
// entry.
void collect(const char* text) { shown.emplace_back(text); }

}  // namespace

TEST(DumpMenu, PrintsMenuAndEntryLines) {
    InstalledConsole ic;
    std::unique_ptr<Menu> menu = alloc_record<Menu>();
    std::strcpy(menu->title, "Main");
    menu->row = 2;
    menu->col = 3;
    menu->width = 20;
    menu->height = 8;
    // The members are page, look, row and col in that order, as the expected CURSOR line shows;
    // look is printed in decimal, 0x0607 being 6 * 256 + 7 = 1543.
    menu->cursor = {0, 0x0607, 24, -1};
    menu->screen.row = 2;
    menu->screen.col = 3;
    menu->screen.width = 20;
    menu->screen.height = 8;
    menu->screen.buffer = alloc_cells(160);

    // Two flags on one entry: both the Executes and the Returns line must appear, in that order.
    MenuItem* run = add(menu.get(), ITEM_EXECUTE | ITEM_RETURN, 3, 5, "&Run");
    run->param = {VALUE_STR, 0, text_of("dir /w")};
    run->retval = {VALUE_INT, -3, nullptr};
    MenuItem* box = add(menu.get(), ITEM_DECORATION, 4, 4, nullptr);
    box->kind = KIND_BOX;
    box->length = 10;
    box->height = 3;
    MenuItem* note = add(menu.get(), ITEM_DECORATION, 5, 5, "Note");
    note->kind = KIND_TEXT;
    note->length = 6;
    note->height = 1;
    add(menu.get(), ITEM_SEPARATOR, 6, 5, nullptr);
    // Script and onkey flags, and function keys, are not printed.
    MenuItem* sub = add(menu.get(), ITEM_MENU | ITEM_RETURN | ITEM_SCRIPT | ITEM_ONKEY, 7, 5, "Sub");
    sub->param = {VALUE_STR, 0, text_of("submenu")};
    sub->retval = {VALUE_STR, 0, text_of("result")};
    sub->hotkey = KEY_F1;
    // A decoration that is neither box nor text: only the fixed lines are expected, with nothing
    // between TEXT and This.
    MenuItem* display = add(menu.get(), ITEM_DECORATION, 8, 5, "v");
    display->kind = KIND_DISPLAY;

    dump_menu(menu.get());
    // Reads the neighbours from the list itself, so the expected text follows the order in which
    // the entries were added.
    auto links = [](const MenuItem* i) {
        return "This: " + ptr(i) + "\tPrev: " + ptr(i->prev) + "\tNext: " + ptr(i->next) + "\n";
    };
    const std::string expected =
        "MENU\n"
        "\tNAME: Main\n"
        "\tROW: 2\tCOL: 3\n"
        "\tWIDTH: 20\tHEIGHT: 8\n"
        "\tITEMS: 6\tITEM PTR: " + ptr(run) + "\n"
        "\tCURSOR: page: 0\trow: 24\tcol: -1\tlook: 1543\n"
        "\tSCREEN: row: 2\tcol: 3\twidth: 20\theight: 8\tbuffer: " + ptr(menu->screen.buffer.get()) + "\n"
        "ITEM 0\n\tROW: 3\tCOL: 5\n\tTEXT: &Run\t\nExecutes: dir /w.\nReturns value: -3.\n" + links(run) +
        "ITEM 1\n\tROW: 4\tCOL: 4\n\tTEXT: <none>\t\nBOX: width: 10\theight: 3\n" + links(box) +
        "ITEM 2\n\tROW: 5\tCOL: 5\n\tTEXT: Note\t\nMSG: width: 6\theight: 1\n" + links(note) +
        "ITEM 3\n\tROW: 6\tCOL: 5\n\tTEXT: <none>\t\nSeparator\n" + links(run->next->next->next) +
        "ITEM 4\n\tROW: 7\tCOL: 5\n\tTEXT: Sub\t\nReturns variable: result.\nPopup Menu: submenu.\n" +
        links(sub) +
        "ITEM 5\n\tROW: 8\tCOL: 5\n\tTEXT: v\t\n" + links(display);
    EXPECT_EQ(ic.con.stream_text[STREAM_OUT], expected);
    EXPECT_TRUE(ic.con.stream_text[STREAM_ERR].empty());
    release_menu(menu.get());
}

// A menu never shown: no entries, null addresses in the library's form.
TEST(DumpMenu, EmptyMenu) {
    InstalledConsole ic;
    // Nothing is set on the record, so the zeros and the blank name expected below rest on
    // alloc_record returning it zeroed.
    std::unique_ptr<Menu> menu = alloc_record<Menu>();
    dump_menu(menu.get());
    EXPECT_EQ(ic.con.stream_text[STREAM_OUT],
              "MENU\n\tNAME: \n\tROW: 0\tCOL: 0\n\tWIDTH: 0\tHEIGHT: 0\n\tITEMS: 0\tITEM PTR: " +
                  ptr(nullptr) + "\n\tCURSOR: page: 0\trow: 0\tcol: 0\tlook: 0\n"
                  "\tSCREEN: row: 0\tcol: 0\twidth: 0\theight: 0\tbuffer: " + ptr(nullptr) + "\n");
}

// One window per entry, each closed by its own key; the atr word is flags low, attribute high.
TEST(DumpItems, OneWindowPerEntry) {
    InstalledConsole ic;
    std::unique_ptr<Menu> menu = alloc_record<Menu>();
    // The attribute 0x1F and the flag 0x01 print together as 1F01; the separator below has no
    // attribute, so its 80 is padded with two blanks.
    add(menu.get(), ITEM_RETURN, 3, 4, "Go")->attr = 0x1F;
    add(menu.get(), ITEM_SEPARATOR, 12, 40, nullptr);
    std::vector<std::string> lines;
    // Runs while a window waits for its key, the one time its text is sure to be on the screen; it
    // takes 60 cells of row 11 from column 11.
    ic.con.on_key_wait = [&](MemoryConsole& c) { lines.push_back(c.text(11, 11, 1, 60)); };
    // One key more than there are windows: the one left at the end shows that each window took a
    // single key.
    ic.con.push_keys({'a', 'b', 'c'});
    dump_items(menu.get());
    ASSERT_EQ(lines.size(), 2u);
    const std::string first = "Item #  0: r,c:  3, 4 atr: 1F01 'Go'";
    const std::string second = "Item #  1: r,c: 12,40 atr:   80 '(null)'";
    // The seven extra cells are six blanks and the window's edge. The cut comes before utf8_text,
    // since the edge takes three bytes in UTF-8.
    EXPECT_EQ(utf8_text(lines[0].substr(0, first.size() + 7)), first + "      ║");
    EXPECT_EQ(utf8_text(lines[1].substr(0, second.size() + 7)), second + "      ║");
    EXPECT_EQ(ic.con.keys_left(), 1u);
    release_menu(menu.get());
}

// A line longer than the 80-byte buffer is cut to 79 characters, the closing quote kept.
TEST(DumpItems, LongTextIsCutKeepingTheQuote) {
    InstalledConsole ic;
    std::unique_ptr<Menu> menu = alloc_record<Menu>();
    const std::string long_text(200, 'L');
    // The extreme column widens the prefix to 37 characters, so the text's share of the line has
    // to shrink with it.
    add(menu.get(), ITEM_EXECUTE, -1, -32768, long_text.c_str())->attr = 0x70;
    add(menu.get(), ITEM_EXECUTE, 0, 0, "short");
    // The list is shared by the whole file, so it is emptied before its size is counted.
    shown.clear();
    {
        // The inner block keeps the sink in place for the dump alone; no keys are queued, as the
        // messages go to collect.
        ObserverGuard sink(&Observers::message_sink, collect);
        dump_items(menu.get());
    }
    ASSERT_EQ(shown.size(), 2u);
    const std::string prefix = "Item #  0: r,c: -1,-32768 atr: 7002 '";
    // 79 - 37 - 1 leaves 41 of the 200 letters before the quote.
    EXPECT_EQ(shown[0], prefix + std::string(79 - prefix.size() - 1, 'L') + "'");
    EXPECT_EQ(shown[0].size(), 79u);
    // The entry after the cut one comes out whole, with nothing left over from the longer line.
    EXPECT_EQ(shown[1], "Item #  1: r,c:  0, 0 atr:    2 'short'");
    release_menu(menu.get());
}
