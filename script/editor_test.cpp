/*
 * Runs edit_field against an in-memory console: a test lays characters into the video cells,
 * queues key codes, runs the edit, then checks the returned text, the cells, the cursor or the
 * keys still queued. The fixture's lay and edit use the same ROW and COL, so the field covers the
 * laid text. Keys must be queued before the edit starts, and one of them must end the field,
 * because the editor loops until it meets such a key. Tests that loop over cases clear the queue
 * each time, since some ending keys stay in it.
 */
#include "script/editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/test_console.h"
#include "text/utf8.h"

namespace {

constexpr uint8_t ROW = 5;
constexpr uint8_t COL = 20;

// A console with text written at the field's place, the cursor there with the input look.
struct EditorTest : ::testing::Test {
    // Must stay declared before con, which binds to a member of it: members are initialized in
    // declaration order.
    InstalledConsole installed;
    MemoryConsole& con = installed.con;

    // Writes the characters of the UTF-8 text into the cells from the field's start.
    void lay(const std::string& text, uint8_t attr = 0x07) {
        // Advances one cell a character whatever its width, so text laid after a two-cell
        // character would start in that character's second cell.
        uint8_t col = COL;
        for (const char* p = text.c_str(); *p != '\0'; p = utf8_next(p, nullptr)) {
            uint32_t ch = 0;
            utf8_decode_char(p, nullptr, &ch);
            video_write(&con.video, ROW, col++, video_cell_make(ch, attr), 1);
        }
        // edit_field moves the cursor to the field itself but changes the look only during Delete,
        // so the look that tests check afterwards has to be set here.
        con.video.row = ROW;
        con.video.col = COL;
        con.video.look = INPUT_LOOK;
    }
    // Edits a field of length cells; the text of the buffer, or "<cancelled>".
    std::string edit(int16_t length) {
        // field_buffer_size converts the length to an unsigned size, so a negative length would
        // ask for a huge buffer; one NUL byte is enough there, as edit_field returns at once.
        std::vector<char> buffer(length > 0 ? field_buffer_size(length) : 1, '\0');
        CursorState field{0, INPUT_LOOK, ROW, COL};
        int16_t r = edit_field(buffer.data(), length, &field);
        // A cancelled edit returns without filling the buffer, so the marker replaces its text.
        if (r == -1) return "<cancelled>";
        EXPECT_EQ(r, 0);
        return buffer.data();
    }
    // The characters of the field's first width cells, as UTF-8.
    std::string field_text(int width) const {
        std::string text;
        for (int i = 0; i < width; ++i) {
            // Holds no NUL, so the append below relies on the byte count that utf8_encode_char
            // returns.
            char bytes[UTF8_CHAR_MAX];
            int16_t n = utf8_encode_char(video_cell_char(con.cell(ROW, COL + i)), bytes);
            text.append(bytes, static_cast<std::size_t>(n));
        }
        return text;
    }
};


}  // namespace

TEST_F(EditorTest, KeysMoveTypeAndDeleteInOverwriteMode) {
    struct Row {
        const char* name;
        const char* laid;
        // Equals the number of characters in laid; a longer field would take in cells left by the
        // row before.
        int16_t length;
        std::vector<KeyCode> keys;
        const char* result;
        // Keeps the trailing blanks that result has lost, and after a cancel shows what was typed:
        // x then Esc over "abc" leaves "xbc".
        const char* screen;  // the field's cells afterwards
    };
    const KeyCode enter = KEY_ENTER;
    // In "hel!", the second l fills cell 3 and the position is held there instead of moving to 4,
    // so o and then ! overwrite that cell. In "aXd", Right goes to cell 1, Delete turns "abcd"
    // into "acd " without moving, and X replaces the c.
    const Row rows[] = {
        {"text under the field", "abc   ", 6, {enter}, "abc", "abc   "},
        {"blank field", "      ", 6, {enter}, "", "      "},
        {"typing past the end overwrites the last cell", "    ", 4, {'h', 'e', 'l', 'l', 'o', '!', enter}, "hel!",
         "hel!"},
        {"length 1", " ", 1, {'a', 'b', KEY_RIGHT, 'c', enter}, "c", "c"},
        {"backspace at the first cell does nothing", "abc", 3, {KEY_BACKSPACE, 'x', enter}, "xbc", "xbc"},
        {"backspace moves left without erasing", "     ", 5, {'a', 'b', KEY_BACKSPACE, 'z', enter}, "az",
         "az   "},
        {"left as backspace", "abcd", 4, {KEY_END, KEY_LEFT, 'X', enter}, "abXd", "abXd"},
        {"right stops at the last cell", "abcd", 4, {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, 'Z', enter},
         "abcZ", "abcZ"},
        {"home and end", "abcde", 5, {KEY_END, 'X', KEY_HOME, 'Y', enter}, "YbcdX", "YbcdX"},
        {"delete at the first cell of a full field", "abcd", 4, {KEY_DELETE, enter}, "bcd", "bcd "},
        {"delete at the last cell", "abcd", 4, {KEY_END, KEY_DELETE, enter}, "abc", "abc "},
        {"delete in the middle keeps the position", "abcd", 4, {KEY_RIGHT, KEY_DELETE, 'X', enter}, "aXd",
         "aXd "},
        {"ctrl-enter confirms", "ab", 2, {KEY_CTRL_ENTER}, "ab", "ab"},
        {"tab is a character, trimmed at the end", "    ", 4, {'a', KEY_TAB, enter}, "a", "a\t  "},
        {"tab inside is kept", "    ", 4, {'a', KEY_TAB, 'b', enter}, "a\tb", "a\tb "},
        {"characters beyond ASCII", "░   ", 4, {KEY_RIGHT, typed_key(0xE9), typed_key(0x20AC), enter}, "░é€", "░é€ "},
        // The low bits of Ā ă Ĉ č ě are those of an extended key, Ctrl-C, Backspace, Enter, Esc.
        {"characters are never keys of the table", "     ", 5,
         {typed_key(0x100), typed_key(0x103), typed_key(0x108), typed_key(0x10D), typed_key(0x11B), enter}, "ĀăĈčě", "ĀăĈčě"},
        {"a field over a Cyrillic label", "Привет", 6, {enter}, "Привет", "Привет"},
        {"delete shifts characters", "Привет", 6, {KEY_RIGHT, KEY_DELETE, typed_key(0x416), enter}, "ПЖвет",
         "ПЖвет "},
        {"four-byte characters in every cell", "  ", 2, {typed_key(0x1D400), typed_key(0x1D401), enter},
         "\U0001D400\U0001D401", "\U0001D400\U0001D401"},
        {"a wide character laid under the field is kept", "a中", 2, {enter}, "a中", "a中"},
        {"esc cancels", "abc", 3, {'x', KEY_ESC}, "<cancelled>", "xbc"},
        {"ctrl-c cancels", "abc", 3, {KEY_CTRL_C}, "<cancelled>", "abc"},
        {"ctrl-d cancels", "abc", 3, {KEY_CTRL_D}, "<cancelled>", "abc"},
        {"down confirms", "abc", 3, {'x', KEY_DOWN}, "xbc", "xbc"},
        {"a function key confirms", "abc", 3, {KEY_F1}, "abc", "abc"},
        {"insert confirms", "abc", 3, {KEY_INSERT}, "abc", "abc"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Keys such as Ctrl-C and Down are left queued by the row they end, and would end the next
        // one at once.
        con.keys.clear();
        lay(r.laid);
        // Values from 0x20 to 0x7E are taken as bare characters and turned into key codes; named
        // keys must lie outside that range to be pushed unchanged.
        for (KeyCode k : r.keys) con.push_key(k >= 0x20 && k < 0x7F ? key_for_char(k) : k);
        EXPECT_EQ(edit(r.length), r.result);
        EXPECT_EQ(field_text(utf8_count(r.screen, nullptr)), r.screen);
        EXPECT_EQ(con.video.look, INPUT_LOOK);  // the caller's look, Delete or not
    }
}

TEST_F(EditorTest, KeysThatEndTheFieldWithoutBeingTakenStayInTheBuffer) {
    struct Row {
        KeyCode key;
        // True for keys the editor only looks at with con_key_test before returning, false for
        // those it also removes with con_key_read.
        bool stays;
    };
    const Row rows[] = {
        {KEY_ENTER, false}, {KEY_CTRL_ENTER, false}, {KEY_ESC, false}, {KEY_CTRL_C, true},
        {KEY_CTRL_D, true}, {KEY_DOWN, true},        {KEY_UP, true},   {KEY_PGDN, true},
        {KEY_F10, true},    {key_for_alt_letter('x'), true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        con.keys.clear();
        lay("ab");
        // F11 marks the place behind the tested key: it comes to the front with one key left if
        // that key was taken, and stays second of two if not.
        con.push_keys({r.key, KEY_F11});
        edit(2);
        // An assertion rather than an expectation, because front() below needs a queue that is not
        // empty.
        ASSERT_EQ(con.keys_left(), r.stays ? 2u : 1u);
        EXPECT_EQ(con.keys.front(), r.stays ? r.key : KEY_F11);
    }
}

TEST_F(EditorTest, FieldTakesTheAttributeOfItsFirstCell) {
    lay("ab  ", 0x07);
    // Only the first cell gets 1F; the editor reads its attribute there and rewrites the whole
    // field in it before the first key.
    video_write(&con.video, ROW, COL, video_cell_make('a', 0x1F), 1);
    con.push_keys({key_for_char('X'), KEY_DELETE, KEY_ENTER});
    EXPECT_EQ(edit(4), "X");
    // The blank that Delete leaves in the last cell is 1F as well, while the fifth cell lies past
    // the field and keeps 07.
    EXPECT_EQ(con.attrs(ROW, COL, 1, 5), "1F1F1F1F07");
    EXPECT_EQ(field_text(4), "X   ");
}

TEST_F(EditorTest, CursorFollowsTheEditingPosition) {
    lay("abcdef");
    std::vector<int> columns;
    con.on_key_wait = [&](MemoryConsole& c) {
        EXPECT_EQ(c.video.row, ROW);
        columns.push_back(c.video.col - COL);
    };
    // Right twice gives 1 and 2, Delete stays at 2, End goes to 5, z is written there and the
    // position is held at 5 instead of 6, Home gives 0 and Enter moves nothing.
    con.push_keys({KEY_RIGHT, KEY_RIGHT, KEY_DELETE, KEY_END, key_for_char('z'), KEY_HOME, KEY_ENTER});
    EXPECT_EQ(edit(6), "abdefz");
    // Seen as each key is taken, after its action.
    EXPECT_EQ(columns, (std::vector<int>{1, 2, 2, 5, 5, 0, 0}));
}

TEST_F(EditorTest, DeleteHidesTheCursorWhileItShifts) {
    lay("abc");
    std::vector<uint16_t> looks;
    // The cells are read and written with the cursor out of sight; the look comes back.
    struct LookSpy : Console {
        MemoryConsole* inner;
        std::vector<uint16_t>* looks;
        void get_cursor(uint16_t* l, uint8_t* r, uint8_t* c) override { inner->get_cursor(l, r, c); }
        // Records each look before passing it on, so the inner console still ends up with the
        // restored one.
        void set_look(uint16_t l) override {
            looks->push_back(l);
            inner->set_look(l);
        }
        void move_cursor(uint8_t p, uint8_t r, uint8_t c) override { inner->move_cursor(p, r, c); }
        VideoCell read_cell(uint8_t r, uint8_t c) override { return inner->read_cell(r, c); }
        void write_cells(uint8_t r, uint8_t c, VideoCell cell, int n) override { inner->write_cells(r, c, cell, n); }
        void select_page(uint8_t p) override { inner->select_page(p); }
        KeyCode key_test() override { return inner->key_test(); }
        KeyCode key_read() override { return inner->key_read(); }
        bool stream_write(int s, const char* d, std::size_t n) override { return inner->stream_write(s, d, n); }
        int run_command(const char* c, CommandMode m) override { return inner->run_command(c, m); }
    } spy;
    // Both pointers must be set before the spy is installed, as its calls go through them.
    spy.inner = &con;
    spy.looks = &looks;
    console_install(&spy);
    con.push_keys({KEY_DELETE, KEY_ENTER});
    EXPECT_EQ(edit(3), "bc");
    // The spy is a local object, so the fixture's console is put back before it goes out of scope.
    console_install(&con);
    // Exactly two changes: delete_at hides the cursor, then restores the look it read beforehand,
    // here the one set by lay.
    EXPECT_EQ(looks, (std::vector<uint16_t>{uint16_t(SHIFT_LOOK), INPUT_LOOK}));
}

TEST_F(EditorTest, LengthZeroOrLessConfirmsAtOnce) {
    for (int16_t length : {int16_t(0), int16_t(-3)}) {
        SCOPED_TRACE(length);
        lay("abc");
        // Esc would give -1 if it were read; the result 0 and the key still queued show that the
        // editor returns before looking at the keyboard.
        con.push_key(KEY_ESC);
        char buffer[4] = "old";
        CursorState field{0, INPUT_LOOK, ROW, COL};
        EXPECT_EQ(edit_field(buffer, length, &field), 0);
        EXPECT_STREQ(buffer, "old");
        EXPECT_EQ(con.keys_left(), 1u);
        con.keys.clear();
    }
}

// A field re-edited starts from what the screen shows, not from the buffer.
TEST_F(EditorTest, SecondEditStartsFromTheScreen) {
    lay("    ");
    // Room for four one-byte characters and the NUL, so the keys and cells of this test must stay
    // ASCII.
    std::vector<char> buffer(5, '\0');
    CursorState field{0, INPUT_LOOK, ROW, COL};
    con.type("ab\r");
    ASSERT_EQ(edit_field(buffer.data(), 4, &field), 0);
    EXPECT_STREQ(buffer.data(), "ab");
    // The cells still hold "ab  ", so an edit that started from the buffer would give "zz d"
    // instead.
    std::strcpy(buffer.data(), "zz");
    // End goes to cell 3, where d is typed; the blank in cell 2 is now inside the text and escapes
    // the trimming.
    con.push_keys({KEY_END, key_for_char('d'), KEY_ENTER});
    ASSERT_EQ(edit_field(buffer.data(), 4, &field), 0);
    EXPECT_STREQ(buffer.data(), "ab d");
}
