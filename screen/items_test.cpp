#include "screen/items.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/test_console.h"
#include "records/menu.h"
#include "vars/test_variables.h"
#include "vars/variables.h"
#include "video/message.h"

namespace {

// A menu of attribute 0x1F and width 14 over a screen of 'x' in attribute 07, so that the
// extent of what an entry draws shows.
struct ItemScreen {
    InstalledConsole ic;
    std::unique_ptr<Menu> menu = alloc_record<Menu>();
    ItemScreen() {
        menu->attr = 0x1F;
        menu->width = 14;
        for (int16_t r = 0; r < VIDEO_ROWS; ++r) scr_write_run(make_cell('x', 0x0700), r, 0, VIDEO_COLUMNS);
    }
    ~ItemScreen() {
        release_menu(menu.get());
        free_variables();
    }
    MenuItem* add(uint8_t flags, const char* text, int16_t row = 2, int16_t col = 3) {
        MenuItem* item = append_item(menu.get());
        item->flags = flags;
        item->row = row;
        item->col = col;
        if (text) item->text = owned_text(text);
        return item;
    }
    MenuItem* add_display(int16_t kind, const char* text, const char* format, uint8_t attr = 0x2E) {
        MenuItem* item = add(ITEM_DECORATION, text);
        item->kind = kind;
        item->attr = attr;
        if (format) {
            item->param.kind = kind == KIND_TEXT ? 0 : VALUE_STR;
            item->param.string_value = owned_text(format);
        }
        return item;
    }
    void draw(int16_t highlight = 0) { draw_item(menu.get(), int16_t(menu->item_count - 1), highlight); }
    std::string line(int width = 12) const { return ic.con.text(2, 2, 1, width); }
    std::string attrs(int width = 12) const { return ic.con.attrs(2, 2, 1, width); }
};

}  // namespace

// The marker toggles intensity; highlighting swaps the colours and drops intensity and blink.
TEST(DrawItem, MarkerAndHighlightAttributes) {
    struct Row {
        uint8_t menu_attr;
        int16_t highlight;
        const char* attrs;
    };
    // For 0x9C highlighted, foreground 4 and background 1 change places to give 0x41, and the
    // marker's toggled bit makes that 0x49. Both -1 and 1 appear because any non-zero highlight
    // counts.
    const Row rows[] = {
        {0x1F, 0, "07171F1F1F1F1F1F07"},
        {0x1F, -1, "077971717171717107"},
        {0x1E, 1, "076961616161616107"},
        {0x9C, -1, "074941414141414107"},
        {0x9C, 0, "07949C9C9C9C9C9C07"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.attrs);
        ItemScreen s;
        s.menu->attr = r.menu_attr;
        s.add(ITEM_RETURN, "&Install");
        s.draw(r.highlight);
        EXPECT_EQ(s.line(), "xInstallxxxx");
        EXPECT_EQ(s.attrs(9), r.attrs);
    }
}

// Consumed characters count the ampersands: the fill reaches length minus the markers.
TEST(DrawItem, LabelTextsMarkersAndFill) {
    struct Row {
        const char* text;
        int16_t length;
        const char* line;
        const char* attrs;
    };
    // "&Open" with length 10 consumes 5 characters but draws 4, so 10 - 5 = 5 blanks follow and
    // the entry covers 9 cells. "Openly" with length 4 shows that a length shorter than the text
    // neither fills nor cuts. In "A&&B" the second ampersand is itself the marked character.
    const Row rows[] = {
        {"A&&B", 0, "xA&Bxxxxxxxx", "071F171F0707"},
        {"Open", 10, "xOpen      xx", "071F1F1F1F1F1F1F1F1F1F07"},
        {"&Open", 10, "xOpen     xxx", "07171F1F1F1F1F1F1F1F0707"},
        {"Open", 0, "xOpenxxxxxxx", "071F1F1F1F070707"},
        {"Openly", 4, "xOpenlyxxxxx", "071F1F1F1F1F1F07"},
        // A trailing ampersand marks nothing and draws nothing, but counts as consumed.
        {"Ab&", 0, "xAbxxxxxxxxx", "071F1F07"},
        {"Ab&", 5, "xAb  xxxxxxx", "071F1F1F1F07"},
        {"&", 3, "x  xxxxxxxxx", "071F1F07"},
        {"", 2, "x  xxxxxxxxx", "071F1F07"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        ItemScreen s;
        s.add(ITEM_EXECUTE, r.text)->length = r.length;
        s.draw();
        EXPECT_EQ(s.line(), std::string(r.line).substr(0, 12));
        // The length of the expected string decides how many cells are compared, two digits to a
        // cell.
        EXPECT_EQ(s.attrs(int(std::strlen(r.attrs) / 2)), r.attrs);
    }
}

// Labels are expanded on every draw, so they follow their variables.
TEST(DrawItem, LabelShowsCurrentVariables) {
    ItemScreen s;
    set_string("who", "Ann");
    MenuItem* item = s.add(ITEM_RETURN, "Hi &${who}!");
    item->length = 10;
    s.draw();
    EXPECT_EQ(s.line(), "xHi Ann!  xx");
    EXPECT_EQ(s.attrs(5), "071F1F1F17");
    set_string("who", "Bob");
    s.draw();
    EXPECT_EQ(s.line(), "xHi Bob!  xx");
    EXPECT_STREQ(item->text.get(), "Hi &${who}!");
}

TEST(DrawItem, WithoutLabelBufferDrawsRawTextWithoutFill) {
    ItemScreen s;
    set_string("who", "Ann");
    s.add(ITEM_RETURN, "&$who")->length = 10;
    mem_fail_nth(1);
    s.draw();
    EXPECT_EQ(s.line(), "x$whoxxxxxxx");
    EXPECT_EQ(s.attrs(5), "07171F1F1F");
}

TEST(DrawItem, LeavesCursorAtTheEntryAndSkipsEmptyEntries) {
    ItemScreen s;
    s.add(ITEM_RETURN, "Long label", 4, 20);
    s.draw();
    // The cursor is back at the first character, not behind the last one drawn.
    EXPECT_EQ(s.ic.con.video.row, 4);
    EXPECT_EQ(s.ic.con.video.col, 20);
    s.add(0, nullptr, 6, 7);  // an input or hotkey entry: nothing to draw
    s.draw(-1);
    EXPECT_EQ(s.ic.con.row_text(6), std::string(80, 'x'));
    EXPECT_EQ(s.ic.con.video.row, 6);
    EXPECT_EQ(s.ic.con.video.col, 7);
}

TEST(DrawItem, ReachesTheEntryByIndex) {
    ItemScreen s;
    // The three labels have rows of their own, so drawing a neighbour by mistake would show in the
    // row above or below.
    s.add(ITEM_RETURN, "one", 1, 0);
    s.add(ITEM_RETURN, "two", 2, 0);
    s.add(ITEM_RETURN, "three", 3, 0);
    draw_item(s.menu.get(), 1, 0);
    EXPECT_EQ(s.ic.con.text(1, 0, 3, 5), "xxxxx\ntwoxx\nxxxxx");
}

TEST(DrawItem, SeparatorsRepeatTheirPattern) {
    struct Row {
        int16_t menu_width;
        const char* pattern;
        const char* line;
    };
    // The menu's width less 4 cells are drawn: 14 gives 10, 10 gives "abc" twice, 5 gives one.
    // From 4 down, negative widths included, the count is not positive and nothing is drawn.
    const Row rows[] = {
        {14, "=-", "x=-=-=-=-=-xx"},
        {14, nullptr, "x----------xx"},
        {14, "", "x----------xx"},
        {10, "abc", "xabcabcxxxxxx"},
        {5, "*", "x*xxxxxxxxxxx"},
        {4, "=", "xxxxxxxxxxxxx"},
        {0, "=", "xxxxxxxxxxxxx"},
        {-30000, nullptr, "xxxxxxxxxxxxx"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.menu_width);
        ItemScreen s;
        s.menu->width = r.menu_width;
        s.add(ITEM_SEPARATOR, r.pattern);
        s.draw(-1);
        EXPECT_EQ(s.ic.con.text(2, 2, 1, 13), r.line);
    }
    // The entry's own attribute stays unset here; the two cells take the menu's 0x1F, swapped to
    // 0x71 by the highlight.
    ItemScreen s;
    s.menu->width = 6;
    s.add(ITEM_SEPARATOR, nullptr);
    s.draw(-1);
    EXPECT_EQ(s.attrs(4), "07717107");
}

// A box is framed in double line with its own attribute and clears what lies inside it.
TEST(DrawItem, BoxFramesInEntryAttribute) {
    ItemScreen s;
    s.add(ITEM_RETURN, "hidden", 3, 4);
    MenuItem* box = s.add_display(KIND_BOX, nullptr, nullptr, 0x4E);
    box->row = 2;
    box->col = 3;
    box->length = 5;
    box->height = 3;
    draw_item(s.menu.get(), 0, 0);
    s.draw();
    // The label under the box shows only where it reaches past the frame.
    EXPECT_EQ(utf8_text(s.ic.con.text(2, 2, 4, 9)), "x╔═══╗xxx\n"
                                                    "x║   ║enx\n"
                                                    "x╚═══╝xxx\n"
                                                    "xxxxxxxxx");
    EXPECT_EQ(s.ic.con.attrs(3, 2, 1, 9), "074E4E4E4E4E1F1F07");
}

TEST(DrawItem, TextMessageWithAndWithoutFormat) {
    ItemScreen s;
    s.add_display(KIND_TEXT, "Hello", nullptr);
    s.draw();
    EXPECT_EQ(s.line(), "xHelloxxxxxx");
    EXPECT_EQ(s.attrs(7), "072E2E2E2E2E07");
    // Stands on the same cells as the first entry; its 8 characters cover all of "Hello".
    s.add_display(KIND_TEXT, "Hi", "[%-6s]");
    s.draw();
    EXPECT_EQ(s.line(), "x[Hi    ]xxx");
}

// Integers are the 16-bit value; each valid format takes exactly one value of its kind.
TEST(DrawItem, DisplayFormatsOfIntegers) {
    struct Row {
        int16_t value;
        const char* format;
        const char* shown;
    };
    // Unsigned conversions get the value as 16 bits, so -1 is 65535, or 177777 in octal. In "50%%
    // at %d%%" the doubled signs are literals and do not count as conversions.
    const Row rows[] = {
        {-1, nullptr, "-1"},      {1234, nullptr, "1234"},  {-1, "%d", "-1"},
        {-1, "%u", "65535"},      {-1, "%x", "ffff"},       {-1, "%X", "FFFF"},
        {-1, "%o", "177777"},     {-1, "%i", "-1"},         {-1, "%hd", "-1"},
        {-1, "%hu", "65535"},     {42, "%5d|", "   42|"},   {42, "%-5d|", "42   |"},
        {42, "%05d", "00042"},    {42, "%+d", "+42"},       {42, "% d", " 42"},
        {42, "%.4d", "0042"},     {255, "%#x", "0xff"},     {8, "%#o", "010"},
        {65, "%c", "A"},          {65, "%-3c|", "A  |"},    {7, "50%% at %d%%", "50% at 7%"},
        {-32768, "%d", "-32768"}, {-32768, "%X", "8000"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.format ? r.format : "(none)");
        ItemScreen s;
        set_int("count", r.value);
        s.add_display(KIND_DISPLAY, "count", r.format);
        s.draw();
        const std::string expected = std::string("x") + r.shown;
        // One cell more than the value is read, so a stray character behind it would fail the
        // comparison.
        EXPECT_EQ(s.ic.con.text(2, 2, 1, int(expected.size()) + 1), expected + "x");
    }
}

// A format that does not take exactly one value of the value's kind is drawn as it stands.
TEST(DrawItem, InvalidDisplayFormatsAreDrawnLiterally) {
    struct Row {
        bool integer;
        const char* format;
    };
    const Row rows[] = {
        {true, "%d %d"}, {true, "%n"},    {true, "%*d"},  {true, "%.*d"}, {true, "%ld"},
        {true, "%hhd"},  {true, "%s"},    {true, "%f"},   {true, "%p"},   {true, "%"},
        {true, "ab%"},   {true, "%#d"},   {true, "%#u"},  {true, "%05c"}, {true, "%.2c"},
        {true, "%hc"},   {true, "none"},  {true, "%%"},   {true, "%99999d"},
        {false, "%d"},   {false, "%s%s"}, {false, "%ls"}, {false, "%#s"}, {false, "%05s"},
        {false, "%hs"},  {false, "%c"},   {false, "plain"}, {false, "%.99999s"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.format);
        ItemScreen s;
        if (r.integer) set_int("v", 5);
        else set_string("v", "str");
        s.add_display(KIND_DISPLAY, "v", r.format);
        s.draw();
        const std::string expected = std::string("x") + r.format + "x";
        EXPECT_EQ(s.ic.con.text(2, 2, 1, int(expected.size())), expected);
    }
}

TEST(DrawItem, DisplayOfStrings) {
    ItemScreen s;
    set_string("path", "c:\\dos");
    MenuItem* item = s.add_display(KIND_DISPLAY, "path", "%-8s|");
    s.draw();
    EXPECT_EQ(s.line(), "xc:\\dos  |xx");
    EXPECT_EQ(s.attrs(11), "072E2E2E2E2E2E2E2E2E07");
    item->param.string_value = owned_text("<%.2s>");
    s.draw();
    EXPECT_EQ(s.line(), "x<c:>os  |xx");
}

// A format's width and precision count characters, so a column of Cyrillic names lines up as
// one of Latin names does; a %c of a code from 128 shows that code's character.
TEST(DrawItem, FormatWidthsCountCharacters) {
    ItemScreen s;
    set_string("who", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");  // Привет
    MenuItem* item = s.add_display(KIND_DISPLAY, "who", "%-8s|");
    struct Row { const char* format; std::vector<uint32_t> cells; };
    const Row rows[] = {
        {"%-8s|", {0x41F, 0x440, 0x438, 0x432, 0x435, 0x442, ' ', ' ', '|'}},
        {"%8s|", {' ', ' ', 0x41F, 0x440, 0x438, 0x432, 0x435, 0x442, '|'}},
        {"<%.2s>", {'<', 0x41F, 0x440, '>', 'x'}},
        {"\xE2\x80\x9C%s\xE2\x80\x9D", {0x201C, 0x41F, 0x440, 0x438, 0x432, 0x435, 0x442, 0x201D, 'x'}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.format);
        for (int16_t c = 0; c < 20; ++c) scr_write_run(make_cell('x', 0x0700), 2, c, 1);
        item->param.string_value = owned_text(r.format);
        s.draw();
        for (std::size_t i = 0; i < r.cells.size(); ++i)
            EXPECT_EQ(video_cell_char(s.ic.con.cell(2, 3 + int(i))), r.cells[i]) << i;
    }
    set_int("code", 0x82);
    s.add_display(KIND_DISPLAY, "code", "%c!");
    s.draw();
    EXPECT_EQ(video_cell_char(s.ic.con.cell(2, 3)), 0xE9u);  // é, as code page 437 showed 0x82
    EXPECT_EQ(video_cell_char(s.ic.con.cell(2, 4)), uint32_t('!'));
}

// A label's width is its characters: the padding after a Cyrillic label is the same as after
// an ASCII label of as many letters.
TEST(DrawItem, LabelsPadByCharacters) {
    for (const char* label : {"\xD0\x96\xD0\x96&\xD0\x96", "ab&c"}) {
        SCOPED_TRACE(label);
        ItemScreen s;
        MenuItem* item = s.add(0, label);
        item->length = 6;
        s.draw();
        EXPECT_EQ(s.attrs(8), "071F1F171F1F0707");  // three letters (the marked one bright) and two blanks
        EXPECT_EQ(video_cell_attr(s.ic.con.cell(2, 5)), 0x17);  // the marked letter
    }
}

// Without a fixed width a value that becomes shorter leaves the tail of the longer one.
TEST(DrawItem, ShorterValueLeavesTheOldTail) {
    ItemScreen s;
    set_int("n", 12345);
    s.add_display(KIND_DISPLAY, "n", nullptr);
    s.draw();
    set_int("n", 7);
    s.draw();
    EXPECT_EQ(s.line(), "x72345xxxxxx");
}

// The failed lookup upper-cases the name in place, and the name is shown that way.
TEST(DrawItem, UndefinedVariableShowsItsNameUpperCased) {
    ItemScreen s;
    test_unset_env("MENURUN_NO_SUCH_VAR");
    MenuItem* item = s.add_display(KIND_DISPLAY, "menurun_no_such_var", nullptr);
    s.draw();
    EXPECT_EQ(s.ic.con.text(2, 2, 1, 21), "xMENURUN_NO_SUCH_VARx");
    EXPECT_STREQ(item->text.get(), "MENURUN_NO_SUCH_VAR");
    item->text.reset();
    s.draw();
    EXPECT_EQ(s.ic.con.text(2, 2, 1, 21), "xMENURUN_NO_SUCH_VARx");
}

TEST(DrawValue, CutsAt199AndRestoresTheCursor) {
    ItemScreen s;
    s.ic.con.video.row = 20;
    s.ic.con.video.col = 5;
    MenuItem* item = s.add_display(KIND_TEXT, "t", "%300s");
    item->row = 0;
    item->col = 0;
    Value v = {VALUE_STR, 0, owned_text("end")};
    EXPECT_EQ(draw_value(&v, item), 0);
    // 297 blanks and "end" would follow; 199 cells are drawn.
    EXPECT_EQ(s.ic.con.cell(2, 38), video_cell_of_word(0x2E20));
    EXPECT_EQ(s.ic.con.cell(2, 39), video_cell_of_word(0x0778));
    EXPECT_EQ(s.ic.con.video.row, 20);
    EXPECT_EQ(s.ic.con.video.col, 5);

    Value none = {};
    EXPECT_EQ(draw_value(&none, item), 0);
    EXPECT_EQ(draw_value(nullptr, item), 0);
    EXPECT_EQ(s.ic.con.cell(2, 39), video_cell_of_word(0x0778));
}

// A value's string as the text of an entry with no format and no text draws nothing.
TEST(DrawValue, StringWithoutFormatNeedsAText) {
    ItemScreen s;
    MenuItem* item = s.add_display(KIND_DISPLAY, nullptr, nullptr);
    Value v = {VALUE_STR, 0, owned_text("shown?")};
    EXPECT_EQ(draw_value(&v, item), 0);
    EXPECT_EQ(s.line(), std::string(12, 'x'));
    item->text = owned_text("v");
    EXPECT_EQ(draw_value(&v, item), 0);
    EXPECT_EQ(s.line(), "xshown?xxxxx");
}

TEST(DrawValue, WithoutBufferShowsMessage) {
    ItemScreen s;
    MenuItem* item = s.add_display(KIND_TEXT, "t", nullptr);
    std::string seen;
    // Reads the window while it waits for its key; the message is exactly 35 characters long.
    s.ic.con.on_key_wait = [&](MemoryConsole& c) { seen = c.text(11, 11, 1, 35); };
    s.ic.con.push_key(KEY_ENTER);
    Value v = {VALUE_INT, 3, nullptr};
    // Entry and value are complete by now, so the allocation that fails is the formatting buffer
    // in draw_value.
    mem_fail_nth(1);
    EXPECT_EQ(draw_value(&v, item), -1);
    EXPECT_EQ(seen, "not enough memory for string buffer");
    EXPECT_EQ(s.line(), std::string(12, 'x'));
}
