#include "menu/loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory.h"
#include "menu/test_support.h"
#include "platform/system.h"
#include "platform/test_console.h"
#include "screen/window.h"
#include "vars/variables.h"

using menu_test::nested_action;
using menu_test::NestedRecorder;
using menu_test::OpenMenu;
using Keys = std::vector<KeyCode>;

namespace {

constexpr KeyCode ESC_KEY = KEY_ESC;

// A console whose keys, once used up, read as Esc; counts how often that happened.
struct KeyConsole {
    InstalledConsole ic;
    int ran_dry = 0;
    explicit KeyConsole(const Keys& keys = {}) {
        for (KeyCode k : keys) ic.con.push_key(k);
        ic.con.on_no_keys = [this](MemoryConsole&) -> KeyCode {
            ++ran_dry;
            return ESC_KEY;
        };
    }
    MemoryConsole& con() { return ic.con; }
};

KeyCode key_of(char c) { return key_for_char(static_cast<uint8_t>(c)); }

// Entries at absolute positions (border none), each returning its number in list order.
std::string positioned(const std::vector<std::pair<int, int>>& places) {
    std::string text = "border none\n";
    int n = 0;
    for (auto [row, col] : places) {
        std::string number = std::to_string(++n);
        text += "item E" + number + " at " + std::to_string(row) + "," + std::to_string(col) + " return " +
                number + "\n";
    }
    return text;
}

}  // namespace

// Each row moves from the first selectable entry with the keys, then Enter reports where
// the highlight stands (the number of the entry reached).
TEST(RunMenu, Navigation) {
    using Places = std::vector<std::pair<int, int>>;
    const Places column = {{5, 10}, {7, 10}, {9, 10}};
    const Places triangle = {{5, 10}, {5, 30}, {8, 20}};
    const Places triangle_reversed = {{5, 30}, {5, 10}, {8, 20}};
    const Places row = {{5, 5}, {5, 20}, {5, 35}};
    const Places scattered = {{9, 40}, {2, 30}, {2, 5}, {9, 60}, {5, 5}};
    // Column difference 182 squared wraps to a negative 16-bit distance and wins.
    const Places wrapping = {{0, 0}, {1, 1}, {1, 182}};
    // Entries without a place of their own in a menu without a frame share one.
    const Places shared = {{5, 10}, {5, 10}, {5, 10}};
    struct Row {
        const char* what;
        const Places& places;
        Keys keys;
        int16_t result;
    };
    const Row rows[] = {
        {"down to the next row", column, {KEY_DOWN}, 2},
        {"down from the last wraps to the first", column, {KEY_DOWN, KEY_DOWN, KEY_DOWN}, 1},
        {"up from the first wraps to the last", column, {KEY_UP}, 3},
        {"up twice from the last", column, {KEY_UP, KEY_UP}, 2},
        {"down skips the same row", triangle, {KEY_DOWN}, 3},
        {"up tie goes to the first in list order", triangle, {KEY_DOWN, KEY_UP}, 1},
        {"up tie in the other list order", triangle_reversed, {KEY_DOWN, KEY_UP}, 1},
        {"right to the nearest column", row, {KEY_RIGHT}, 2},
        {"right from the last steps to the first", row, {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT}, 1},
        {"tab as right", row, {KEY_TAB, KEY_TAB}, 3},
        {"left from the first steps to the last", row, {KEY_LEFT}, 3},
        {"shift-tab as left", row, {KEY_BACKTAB, KEY_BACKTAB}, 2},
        {"left on another row steps back in list order", triangle, {KEY_DOWN, KEY_LEFT}, 2},
        {"right on another row steps on in list order", triangle, {KEY_DOWN, KEY_RIGHT}, 1},
        {"pgdn: bottom row, rightmost", scattered, {KEY_PGDN}, 4},
        {"pgup: top row, leftmost", scattered, {KEY_PGDN, KEY_PGUP}, 3},
        {"sixteen-bit squared distance", wrapping, {KEY_DOWN}, 3},
        {"pgup tie on one place goes to the first in list order", shared, {KEY_DOWN, KEY_PGUP}, 1},
        {"pgdn tie on one place goes to the first in list order", shared, {KEY_UP, KEY_PGDN}, 1},
        {"other extended keys do nothing", column, {KEY_HOME, KEY_END, KEY_F10, KEY_F1, KEY_INSERT}, 1},
        {"other characters do nothing", column, {key_of('x'), key_of(' '), key_of('1')}, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        KeyConsole kc(r.keys);
        kc.con().push_key(KEY_ENTER);
        OpenMenu menu(positioned(r.places));
        ASSERT_TRUE(menu.opened);
        EXPECT_EQ(run_menu(menu.get()), r.result);
        EXPECT_EQ(kc.ran_dry, 0);
    }
}

// Decorations, separators and labels without an action are never current: the searches
// and the list-order steps pass over them.
TEST(RunMenu, NavigationSkipsUnselectableEntries) {
    const char* entries =
        "border none\n"
        "item One at 5,10 return 1\n"
        "item Label at 6,10\n"
        "display V at 7,10\n"
        "separator\n"
        "text T at 8,10\n"
        "item Two at 9,10 return 2\n"
        "box at 10,10 dims 3,5\n";
    struct Row {
        Keys keys;
        int16_t result;
    };
    const Row rows[] = {
        {{KEY_DOWN}, 2},
        {{KEY_DOWN, KEY_DOWN}, 1},
        {{KEY_UP}, 2},
        {{KEY_PGDN}, 2},
    };
    for (const Row& r : rows) {
        KeyConsole kc(r.keys);
        kc.con().push_key(KEY_ENTER);
        OpenMenu menu(entries);
        ASSERT_TRUE(menu.opened);
        EXPECT_EQ(run_menu(menu.get()), r.result);
    }
    free_variables();
}

TEST(RunMenu, EndingKeys) {
    struct Row {
        const char* what;
        Keys keys;
        int16_t result;
        size_t keys_left;
    };
    const Row rows[] = {
        {"esc", {KEY_ESC, key_of('z')}, 0, 1},
        {"ctrl-c", {KEY_CTRL_C}, -1, 0},
        {"ctrl-d", {KEY_CTRL_D}, -1, 0},
        {"enter on a returning entry", {KEY_DOWN, KEY_ENTER}, 5, 0},
        {"ctrl-enter activates as enter", {KEY_DOWN, KEY_CTRL_ENTER}, 5, 0},
        {"enter on an entry that returns nothing stays", {KEY_ENTER, KEY_DOWN, KEY_ENTER}, 5, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        KeyConsole kc(r.keys);
        NestedRecorder recorder;
        OpenMenu menu("item Sub menu sub\nitem Five return 5\n");
        ASSERT_TRUE(menu.opened);
        EXPECT_EQ(run_menu(menu.get()), r.result);
        EXPECT_EQ(kc.con().keys_left(), r.keys_left);
        EXPECT_EQ(kc.ran_dry, 0);
    }
}

// A typed character beyond ASCII is none of the loop's keys, whatever its low bits: Ā ă ą
// Ĉ ĉ Ċ č ě ġ ŀ have those of an extended key, Ctrl-C, Ctrl-D, Backspace, Tab, Ctrl-Enter,
// Enter, Esc, the shell key and the at sign. Each is read and ignored.
TEST(RunMenu, CharactersBeyondAsciiAreNoKeysOfTheLoop) {
    KeyConsole kc({typed_key(0x100), typed_key(0x103), typed_key(0x104), typed_key(0x108), typed_key(0x109),
                   typed_key(0x10A), typed_key(0x10D), typed_key(0x11B), typed_key(0x121), typed_key(0x140),
                   KEY_DOWN, KEY_ENTER});
    NestedRecorder recorder;
    MessageSink sink;
    OpenMenu menu("item Sub menu sub\nitem Five return 5\n");
    ASSERT_TRUE(menu.opened);
    EXPECT_EQ(run_menu(menu.get()), 5);
    EXPECT_TRUE(recorder.runs().empty());
    EXPECT_TRUE(kc.con().commands.empty());
    EXPECT_TRUE(sink.messages().empty());  // no dump
    EXPECT_EQ(kc.con().keys_left(), 0u);
    EXPECT_EQ(kc.ran_dry, 0);
}

// A menu with one selectable entry runs it at once, without a key; one without any
// swallows one key and returns 0.
TEST(RunMenu, StartRules) {
    struct Row {
        const char* entries;
        Keys keys;
        int16_t result;
        size_t keys_left;
        std::vector<std::string> runs;
    };
    const Row rows[] = {
        {"text Hello\nitem Only return 7\n", {KEY_DOWN}, 7, 1, {}},
        {"item Only menu sub\nitem Label\n", {KEY_ENTER}, 0, 1, {"menu|sub"}},
        {"text Hello\nitem Label\nseparator\n", {key_of('q'), key_of('r')}, 0, 1, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.entries);
        KeyConsole kc(r.keys);
        NestedRecorder recorder;
        OpenMenu menu(r.entries);
        ASSERT_TRUE(menu.opened);
        EXPECT_EQ(run_menu(menu.get()), r.result);
        EXPECT_EQ(kc.con().keys_left(), r.keys_left);
        EXPECT_EQ(recorder.runs(), r.runs);
        EXPECT_EQ(kc.ran_dry, 0);
        // The cursor is left hidden.
        EXPECT_EQ(kc.con().video.look, HIDDEN_LOOK);
    }
}

TEST(RunMenu, FunctionKeys) {
    const char* entries =
        "hotkey F3 menu_first\n"
        "hotkey F3 menu_later\n"
        "hotkey F4 four\n"
        "item A return 1 hotkey F3 own_of_a\n"
        "item B return 2\n";
    struct Row {
        const char* what;
        Keys keys;
        std::vector<std::string> runs;
        int16_t result;
    };
    const Row rows[] = {
        {"the current entry's key first", {KEY_F3}, {"menu|own_of_a"}, 1},
        {"the menu's later binding", {KEY_DOWN, KEY_F3}, {"menu|menu_later"}, 2},
        {"another binding", {KEY_F4, KEY_F4}, {"menu|four", "menu|four"}, 1},
        {"unbound keys are read and ignored", {KEY_F1, KEY_F9}, {}, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        KeyConsole kc(r.keys);
        kc.con().push_key(KEY_ENTER);
        NestedRecorder recorder;
        nested_action() = [](char**) -> int16_t { return 9; };  // a nested result is not ours
        OpenMenu menu(entries);
        ASSERT_TRUE(menu.opened);
        EXPECT_EQ(run_menu(menu.get()), r.result);
        EXPECT_EQ(recorder.runs(), r.runs);
        EXPECT_EQ(kc.ran_dry, 0);
    }
}

// Any ordinary key on an onkey entry activates it, and the key stays waiting for its action.
// An action that reads its key leaves the next one alone, even the same key typed again; one
// that leaves the key unread would be activated by it again and again, so the key is taken
// out after one activation and the next key is seen as usual. A return on the entry ends the
// menu with the key still waiting.
TEST(RunMenu, OnkeyEntriesAndTheirKeys) {
    struct Row {
        const char* what;
        Keys keys;
        const char* entries;
        bool action_reads;  // the nested action reads one key
        int16_t result;
        std::vector<std::string> runs;
        Keys read_by_actions;
        std::deque<KeyCode> left;  // keys still waiting when the menu ends
    };
    const Row rows[] = {
        {"the key goes to the action; an entry without onkey ignores it",
         {key_of('k'), KEY_DOWN, key_of('m'), KEY_ESC}, "item Keys onkey script keys\nitem Plain menu plain\n",
         true, 0, {"script|keys"}, {key_of('k')}, {}},
        {"a key left unread activates once",
         {key_of('k'), key_of('k'), KEY_ESC}, "item Keys onkey menu other\nitem Plain return 3\n",
         false, 0, {"menu|other", "menu|other"}, {}, {}},
        {"a key typed again activates again",
         {key_of('k'), key_of('k'), KEY_ESC}, "item Keys onkey menu other\nitem Plain return 3\n",
         true, 0, {"menu|other", "menu|other"}, {key_of('k'), key_of('k')}, {}},
        {"a return ends the menu with the key waiting",
         {key_of('y')}, "item Yes onkey return 7\nitem No return 3\n",
         true, 7, {}, {}, {key_of('y')}},
        {"a character beyond ASCII goes to the action",
         {typed_key(0x41F), typed_key(0x10D), KEY_ESC}, "item Keys onkey script keys\nitem Plain menu plain\n",
         true, 0, {"script|keys", "script|keys"}, {typed_key(0x41F), typed_key(0x10D)}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        KeyConsole kc(r.keys);
        NestedRecorder recorder;
        Keys read;
        int calls = 0;
        nested_action() = [&](char**) -> int16_t {
            if (++calls > 5) kc.con().keys = {KEY_ESC};  // a loop without end stops here
            if (r.action_reads) read.push_back(con_key_read());
            return 0;
        };
        OpenMenu menu(r.entries);
        ASSERT_TRUE(menu.opened);
        EXPECT_EQ(run_menu(menu.get()), r.result);
        EXPECT_EQ(recorder.runs(), r.runs);
        EXPECT_EQ(read, r.read_by_actions);
        EXPECT_EQ(kc.con().keys, r.left);
        EXPECT_EQ(kc.ran_dry, 0);
    }
}

// The shell key takes the window away for the user's shell and brings it back highlighted.
TEST(RunMenu, ShellKeyRunsTheShellBetweenCloseAndOpen) {
    KeyConsole kc({KEY_DOWN, key_of('!'), KEY_ESC});
    std::string during;
    CommandMode mode = COMMAND_LINE;
    kc.con().on_command = [&](const char*, CommandMode m) {
        mode = m;
        during = kc.con().text(2, 10, 4, 9);
        return 0;
    };
    const std::string before = kc.con().text(2, 10, 4, 9);
    std::string after;
    kc.con().on_key_wait = [&](MemoryConsole& con) {
        if (con.keys.size() == 1) after = con.attrs(3, 12, 2, 3);
    };
    OpenMenu menu("item One return 1\nitem Two return 2\n");
    ASSERT_TRUE(menu.opened);
    EXPECT_EQ(run_menu(menu.get()), 0);
    EXPECT_EQ(kc.con().commands, (std::vector<std::string>{""}));
    EXPECT_EQ(mode, COMMAND_SHELL);
    EXPECT_EQ(during, before);
    // Back again with the second entry highlighted (white on black becomes black on white).
    EXPECT_EQ(after, "070707\n707070");
    EXPECT_EQ(kc.con().video.look, HIDDEN_LOOK);
}

TEST(RunMenu, AtSignRedrawsTheWindow) {
    KeyConsole kc({key_of('@'), KEY_ESC});
    OpenMenu menu("item One return 1\nitem Two return 2\n");
    ASSERT_TRUE(menu.opened);
    const std::string drawn = kc.con().text(2, 10, 4, 7);
    kc.con().write_cells(2, 10, make_cell('#', 0x0700), 7);
    kc.con().write_cells(4, 12, make_cell('#', 0x0700), 3);
    std::string after;
    kc.con().on_key_wait = [&](MemoryConsole& con) {
        if (con.keys.size() == 1) after = con.text(2, 10, 4, 7);
    };
    // The redraw happens before Esc is looked at.
    EXPECT_EQ(run_menu(menu.get()), 0);
    EXPECT_EQ(after, drawn);
}

// A nested run (an entry's menu or script, a function key's menu) during which a command
// ran may have left the menu in fragments: before its next key the menu draws its window
// whole again, the current entry highlighted. Without a command in between nothing is
// drawn, and what the nested run left stays.
TEST(RunMenu, RedrawsAfterANestedRunInWhichACommandRan) {
    struct Row {
        const char* what;
        Keys keys;
        bool command;
    };
    const Row rows[] = {
        {"an entry's menu, a command", {KEY_DOWN, KEY_ENTER}, true},
        {"an entry's menu, no command", {KEY_DOWN, KEY_ENTER}, false},
        {"a function key's menu, a command", {KEY_DOWN, KEY_F3}, true},
        {"a function key's menu, no command", {KEY_DOWN, KEY_F3}, false},
        {"an onkey entry's script, a command", {KEY_DOWN, KEY_DOWN, key_of('x')}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        KeyConsole kc(r.keys);
        NestedRecorder recorder;
        OpenMenu menu("hotkey F3 other\nitem One return 1\nitem Sub menu sub\nitem Key onkey script s\n");
        ASSERT_TRUE(menu.opened);
        MemoryConsole& con = kc.con();
        bool command = r.command;
        // What the menu's window shows when the nested run starts, its entry current.
        std::string drawn, drawn_attrs;
        nested_action() = [&con, &drawn, &drawn_attrs, command](char**) -> int16_t {
            drawn = con.text(2, 10, 5, 7);
            drawn_attrs = con.attrs(2, 10, 5, 7);
            // What a submenu's restore and a command's output leave: parts of the menu gone.
            con.write_cells(2, 10, make_cell('#', 0x1E00), 9);
            con.write_cells(4, 11, make_cell('#', 0x1E00), 5);
            if (command) sys_run_command("clear", COMMAND_LINE);
            return 0;
        };
        std::string after, after_attrs;
        con.on_key_wait = [&](MemoryConsole& c) {
            if (c.keys.empty() && after.empty()) {
                after = c.text(2, 10, 5, 9);
                after_attrs = c.attrs(2, 10, 5, 7);
            }
        };
        run_menu(menu.get());
        ASSERT_EQ(recorder.runs().size(), 1u);
        ASSERT_FALSE(drawn.empty());
        if (r.command) {
            // The window whole again; beside it, what the nested run left stays.
            for (int row = 0; row < 5; ++row) EXPECT_EQ(after.substr(std::size_t(row) * 10, 7), drawn.substr(std::size_t(row) * 8, 7)) << row;
            EXPECT_EQ(after.substr(7, 2), "##");
            EXPECT_EQ(after_attrs, drawn_attrs);
        } else {
            EXPECT_EQ(after.substr(0, 9), std::string(9, '#'));
        }
        EXPECT_EQ(con.video.look, HIDDEN_LOOK);
    }
}

TEST(RunMenu, BackspaceDumpsVariablesThenEntries) {
    KeyConsole kc({KEY_BACKSPACE, KEY_ESC});
    MessageSink sink;
    std::string name = "answer";
    Value v{};
    v.kind = VALUE_INT;
    v.int_value = 42;
    set_variable(name.data(), std::move(v));
    OpenMenu menu("item One return 1\nitem Two return 2\n");
    ASSERT_TRUE(menu.opened);
    EXPECT_EQ(run_menu(menu.get()), 0);
    ASSERT_EQ(sink.messages().size(), 3u);
    EXPECT_NE(sink.messages()[0].find("answer"), std::string::npos);
    EXPECT_NE(sink.messages()[1].find("'One'"), std::string::npos);
    EXPECT_NE(sink.messages()[2].find("'Two'"), std::string::npos);
    free_variables();
}

// With MENURUN_SECURE the shell key and Backspace are taken and do nothing.
TEST(RunMenu, SecureTurnsOffTheShellKeyAndTheDump) {
    EnvironmentSetting secure{"MENURUN_SECURE", "1"};
    KeyConsole kc({key_of('!'), KEY_BACKSPACE, KEY_DOWN, KEY_ENTER});
    MessageSink sink;
    OpenMenu menu("item One return 1\nitem Two return 2\n");
    ASSERT_TRUE(menu.opened);
    EXPECT_EQ(run_menu(menu.get()), 2);
    EXPECT_TRUE(kc.con().commands.empty());
    EXPECT_TRUE(sink.messages().empty());
}

// Display entries are drawn again after every key, so they follow their variables.
TEST(RunMenu, DisplaysFollowTheirVariablesAfterEachKey) {
    KeyConsole kc({KEY_ENTER, key_of('x'), KEY_ESC});
    NestedRecorder recorder;
    std::string name = "counter";
    Value v{};
    v.kind = VALUE_INT;
    v.int_value = 1;
    set_variable(name.data(), std::move(v));
    nested_action() = [](char**) -> int16_t {
        std::string n = "counter";
        Value nine{};
        nine.kind = VALUE_INT;
        nine.int_value = 9;
        set_variable(n.data(), std::move(nine));
        return 0;
    };
    OpenMenu menu("item Bump menu bump\nitem Stay return 2\ndisplay counter\n");
    ASSERT_TRUE(menu.opened);
    EXPECT_EQ(kc.con().text(5, 12, 1, 1), "1");
    EXPECT_EQ(run_menu(menu.get()), 0);
    EXPECT_EQ(recorder.runs(), (std::vector<std::string>{"menu|bump"}));
    EXPECT_EQ(kc.con().text(5, 12, 1, 1), "9");
    free_variables();
}
