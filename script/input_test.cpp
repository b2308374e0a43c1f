#include "platform/file_read.h"
#include "script/input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/memory.h"
#include "lex/words.h"
#include "script/test_support.h"
#include "video/video.h"

using namespace script_test;

namespace {

constexpr uint8_t ROW = 7;
constexpr uint8_t COL = 30;

struct InputTest : ::testing::Test, ScriptFixture {
    InputTest() {
        con.video.row = ROW;
        con.video.col = COL;
        con.video.look = 0x0607;
    }
    // Runs the handler on a writable copy of the text; the position it returns as an offset
    // from the end of the text (0 for the end), or -1 for none.
    long call(char* (*handler)(Script*, char*), const std::string& text) {
        line.assign(text.begin(), text.end());
        line.push_back('\0');
        char* r = handler(nullptr, line.data());
        if (r == nullptr) return -1;
        return static_cast<long>(std::strlen(r));
    }
    void queue(const std::vector<KeyCode>& keys) {
        for (KeyCode k : keys) con.push_key(k);
    }
    void expect_cursor_restored() {
        EXPECT_EQ(con.video.row, ROW);
        EXPECT_EQ(con.video.col, COL);
        EXPECT_EQ(con.video.look, 0x0607);
    }
    std::vector<char> line;
};

KeyCode k(char c) { return key_for_char(uint8_t(c)); }

}  // namespace

TEST_F(InputTest, GetcharAppliesItsOptionWordsInOrder) {
    struct Row {
        const char* line;
        std::vector<KeyCode> keys;
        const char* stored;
        std::string echo;
    };
    const Row rows[] = {
        {"key uppercase letter", {k('a')}, "str:A", "a"},
        {"key letter uppercase", {k('1'), k('a')}, "str:A", "1a"},
        {"key number", {k('a'), k('Z'), k('5')}, "str:5", "aZ5"},
        {"key lowercase", {k('Q')}, "str:q", "Q"},
        {"key", {k('x')}, "str:x", "x"},
        {"key", {k(' ')}, "str:", " "},
        {"key", {k('"')}, "str:", "\""},
        {"key", {KEY_UP, KEY_F1, k('q')}, "str:q", std::string("\0\0q", 3)},
        {"key", {KEY_ENTER}, "str:", "\r"},
        // Characters beyond ASCII: stored and echoed as UTF-8; the letters of every alphabet
        // to the letter filter and the case conversions, no digits but 0 to 9.
        {"key", {typed_key(0x41F)}, "str:П", "П"},
        {"key", {typed_key(0x20AC)}, "str:€", "€"},
        {"key uppercase", {typed_key(0xE9)}, "str:É", "é"},
        {"key lowercase", {typed_key(0x416)}, "str:ж", "Ж"},
        {"key uppercase", {typed_key(0x11F)}, "str:Ğ", "ğ"},
        {"key letter", {typed_key(0x20AC), typed_key(0x41F)}, "str:П", "€П"},
        {"key letter", {typed_key(0x4E2D)}, "str:中", "中"},
        {"key number", {typed_key(0xE9), k('3')}, "str:3", "é3"},
        {"key number", {typed_key(0x660), k('3')}, "str:3", "\u0660" "3"},  // an Arabic-Indic zero
        // Ā and Đ are no extended key and no Esc.
        {"key", {typed_key(0x100)}, "str:Ā", "Ā"},
        {"key", {typed_key(0x110)}, "str:Đ", "Đ"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        con.keys.clear();
        con.stream_text[STREAM_OUT].clear();
        free_variables();
        queue(r.keys);
        EXPECT_EQ(call(cmd_getchar, r.line), 0);
        EXPECT_EQ(shown("key"), r.stored);
        EXPECT_EQ(con.stream_text[STREAM_OUT], r.echo);
        EXPECT_EQ(con.keys_left(), 0u);
        expect_cursor_restored();
    }
    EXPECT_TRUE(messages().empty());
}

// Where the standard output is not the screen, the echo goes out in the locale's form: in an
// 8-bit locale a typed byte (Theta is 0xE9 on page 437) goes back out as that byte.
TEST_F(InputTest, GetcharEchoesInTheLocalesFormOffTheScreen) {
    struct Redirected : MemoryConsole {
        bool stream_write(int, const char*, std::size_t) override { return false; }
    };
    struct Row { bool utf8; std::string echo; };
    const Row rows[] = {{false, std::string("\0\xE9", 2)}, {true, std::string("\0Θ", 3)}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.utf8);
        ForcedLocale locale{r.utf8};
        Redirected out;
        out.push_keys({KEY_UP, typed_key(0x398)});
        console_install(&out);
        testing::internal::CaptureStdout();
        call(cmd_getchar, "key");
        std::string echo = testing::internal::GetCapturedStdout();
        console_install(&con);
        EXPECT_EQ(echo, r.echo);
        EXPECT_EQ(shown("key"), "str:Θ");
    }
}

TEST_F(InputTest, GetcharWaitsAtTheCursorWithTheInputLook) {
    // KEY_DOWN has no character to store, so getchar waits again; the second wait must find the
    // cursor in the same place, which shows that the echo of the first key did not move it.
    queue({KEY_DOWN, k('x')});
    int waits = 0;
    con.on_key_wait = [&](MemoryConsole& c) {
        ++waits;
        EXPECT_EQ(c.video.row, ROW);
        EXPECT_EQ(c.video.col, COL);
        EXPECT_EQ(c.video.look, INPUT_LOOK);
    };
    EXPECT_EQ(call(cmd_getchar, "key"), 0);
    EXPECT_EQ(waits, 2);
    expect_cursor_restored();
}

// An option word that is none of the four is reported once, before any key, and does
// nothing; the run goes on.
TEST_F(InputTest, GetcharReportsAnUnknownOptionWordOnce) {
    // The x is refused and the 7 stored, so "number" still counts after the unknown word. Two keys
    // are read but one message appears, because the options are read once and not for each key.
    // The message quotes the line from the unknown word to its end.
    queue({k('x'), k('7')});
    EXPECT_EQ(call(cmd_getchar, "key bogus number"), 0);
    EXPECT_EQ(shown("key"), "str:7");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "warning: unknown getchar keyword: bogus number");
}

TEST_F(InputTest, GetstringStoresTheFirstWordOfTheField) {
    struct Row {
        const char* line;
        const char* typed;
        const char* stored;
    };
    const Row rows[] = {
        {"answer length 8", "abcdefghij\r", "str:abcdefgj"},  // the last cell is overwritten
        {"answer length 8", "two words\r", "str:two"},
        {"answer length 8 allownull", "  xy\r", "str:"},
        {"answer length 8", "\"a b\" c\r", "str:a b"},
        {"answer length 8 lowercase", "AbC\r", "str:abc"},
        {"answer length 8 uppercase", "AbC\r", "str:ABC"},
        {"answer uppercase lowercase length 8", "AbC\r", "str:abc"},
        {"answer lowercase uppercase length 8", "AbC\r", "str:ABC"},
        {"answer length 8 allownull", "\r", "str:"},
        {"answer LENGTH 3 WordOnly", "abc\r", "str:abc"},
        {"answer length 70000", "x\r", "str:x"},  // 70000 keeps its low 16 bits: 4464
        // A character a cell, stored as UTF-8; the buffer holds every cell's bytes.
        {"answer length 6", "Привет\r", "str:Привет"},
        {"answer length 6", "Привет!\r", "str:Приве!"},
        {"answer length 3", "\U0001D400\U0001D401\U0001D402\r", "str:\U0001D400\U0001D401\U0001D402"},
        {"answer length 8", "10 €\r", "str:10"},
        {"answer length 8 uppercase", "abПв\r", "str:ABПВ"},
        {"answer length 8 uppercase", "ağaç\r", "str:AĞAÇ"},
        // A two-cell character takes two cells; one that no longer fits is not taken.
        {"answer length 4", "a\u4E2Db\r", "str:a\u4E2Db"},
        {"answer length 3", "ab\u4E2D\r", "str:ab"},
        {"answer length 10", "\u65E5\u672C\u8A9E\u65E5\u672C\u8A9E\r", "str:\u65E5\u672C\u8A9E\u65E5\u8A9E"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        con.keys.clear();
        free_variables();
        video_write(&con.video, ROW, COL, VIDEO_BLANK, 20);
        con.type(r.typed);
        EXPECT_EQ(call(cmd_getstring, r.line), 0);
        EXPECT_EQ(shown("answer"), r.stored);
        EXPECT_EQ(con.keys_left(), 0u);
        expect_cursor_restored();
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(InputTest, GetstringEditsAFieldOfItsLengthAtTheCursor) {
    video_write(&con.video, ROW, COL, video_cell_of_word(uint16_t(0x1E00 | 'o')), 1);
    video_write(&con.video, ROW, COL + 1, video_cell_of_word(uint16_t(0x0700 | 'k')), 1);
    int waits = 0;
    con.on_key_wait = [&](MemoryConsole& c) {
        ++waits;
        EXPECT_EQ(c.video.row, ROW);
        EXPECT_EQ(c.video.look, INPUT_LOOK);
    };
    con.type("123456789\r");
    EXPECT_EQ(call(cmd_getstring, "answer length 4"), 0);
    EXPECT_EQ(shown("answer"), "str:1239");
    EXPECT_EQ(con.text(ROW, COL, 1, 5), "1239 ");
    EXPECT_EQ(con.attrs(ROW, COL, 1, 5), "1E1E1E1E07");
    EXPECT_EQ(waits, 10);
    expect_cursor_restored();
}

TEST_F(InputTest, GetstringRefusesAndEditsAgain) {
    struct Row {
        const char* line;
        std::vector<KeyCode> keys;
        const char* refusal;
        const char* stored;
    };
    const Row rows[] = {
        {"answer length 5", {KEY_ENTER, k('x'), KEY_ENTER}, "Input is required", "str:x"},
        // A text that would store the empty string requires input as an empty one does.
        {"answer length 5", {k('"'), KEY_ENTER, KEY_HOME, KEY_DELETE, k('x'), KEY_ENTER}, "Input is required", "str:x"},
        {"answer length 5 wordonly", {k('"'), k('"'), KEY_ENTER, KEY_HOME, KEY_DELETE, KEY_DELETE, k('z'), KEY_ENTER},
         "Input is required", "str:z"},
        {"answer length 5", {k(' '), k('y'), KEY_ENTER, KEY_HOME, KEY_DELETE, KEY_ENTER}, "Input is required", "str:y"},
        {"answer length 5 wordonly", {k('a'), k(' '), k('b'), KEY_ENTER, KEY_HOME, KEY_RIGHT, KEY_DELETE, KEY_ENTER},
         "Spaces are not allowed", "str:ab"},
        {"answer length 5 wordonly", {k('a'), KEY_TAB, k('b'), KEY_ENTER, KEY_HOME, KEY_RIGHT, KEY_DELETE, KEY_ENTER},
         "Spaces are not allowed", "str:ab"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        con.keys.clear();
        collected_messages().clear();
        free_variables();
        video_write(&con.video, ROW, COL, VIDEO_BLANK, 20);
        queue(r.keys);
        EXPECT_EQ(call(cmd_getstring, r.line), 0);
        EXPECT_EQ(shown("answer"), r.stored);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0], r.refusal);
        expect_cursor_restored();
    }
}

// The refusal is a message window: it takes a key of its own and puts the field back.
TEST_F(InputTest, GetstringRefusalWindowLeavesTheFieldAsItWas) {
    observers.message_sink = nullptr;  // the fixture's guard puts its sink back
    std::string shown_text;
    con.on_key_wait = [&](MemoryConsole& c) {
        if (c.row_text(11).find("Input is required") != std::string::npos) shown_text = c.text(10, 10, 3, 25);
    };
    con.push_keys({KEY_ENTER, k('q'), k('x'), KEY_ENTER});  // q closes the window
    EXPECT_EQ(call(cmd_getstring, "answer length 5"), 0);
    EXPECT_NE(shown_text.find("Input is required"), std::string::npos);
    EXPECT_EQ(shown("answer"), "str:x");
    expect_cursor_restored();
}

// getstring ends the run (nullptr) and leaves the variable as it was when the field is
// cancelled, when the length is missing, 0, negative or not a number, and when the buffer
// cannot be had; the last two are reported, and no key is read for them.
TEST_F(InputTest, GetstringEndsTheRunAndKeepsTheVariable) {
    struct Row {
        const char* line;
        std::vector<KeyCode> keys;
        long largest_block;   // 0: no limit
        const char* message;  // nullptr: none
        std::size_t left;     // keys still waiting
    };
    const char* const no_length = "error: 0 zero string length";
    const Row rows[] = {
        // Ctrl-C and Ctrl-D stay waiting for the caller's reader; Esc is taken.
        {"answer length 5", {k('n'), k('e'), k('w'), KEY_ESC}, 0, nullptr, 0},
        {"answer length 5", {k('n'), k('e'), k('w'), KEY_CTRL_C}, 0, nullptr, 1},
        {"answer length 5", {k('n'), k('e'), k('w'), KEY_CTRL_D}, 0, nullptr, 1},
        {"answer", {k('x')}, 0, no_length, 1},
        {"answer length", {k('x')}, 0, no_length, 1},
        {"answer length 0", {k('x')}, 0, no_length, 1},
        {"answer length -4", {k('x')}, 0, no_length, 1},
        {"answer length x", {k('x')}, 0, no_length, 1},
        {"answer length 65536", {k('x')}, 0, no_length, 1},
        {"answer length 200", {k('x')}, 100, "error: no memory for word buffer", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.line << " / key " << r.keys.back());
        con.keys.clear();
        collected_messages().clear();
        set_string("answer", "old");
        queue(r.keys);
        mem_set_largest_block(r.largest_block);
        EXPECT_EQ(call(cmd_getstring, r.line), -1);
        mem_reset_hooks();
        EXPECT_EQ(shown("answer"), "str:old");
        EXPECT_EQ(messages(), r.message ? std::vector<std::string>{r.message} : std::vector<std::string>{});
        EXPECT_EQ(con.keys_left(), r.left);
        expect_cursor_restored();
    }
}

TEST_F(InputTest, GetstringReportsUnknownKeywordsAndGoesOn) {
    // "bogus" is passed over by itself, so "length 4" after it still takes effect and the field
    // opens; "more" then gets a message of its own. Each message quotes the rest of the line, not
    // just the word.
    con.type("ok\r");
    EXPECT_EQ(call(cmd_getstring, "answer bogus length 4 more"), 0);
    EXPECT_EQ(shown("answer"), "str:ok");
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0], "warning: unknown getstring keyword: bogus length 4 more");
    EXPECT_EQ(messages()[1], "warning: unknown getstring keyword: more");
}

namespace {

// Filled by record_run and read by the test; the signature of a nested run has no room for passing
// it.
std::vector<std::string> recorded;

// Returns a nonzero value on purpose: the handlers are still expected to return the end of the
// line, so the result of the nested run does not stop the outer one. The arguments are copied
// before argv[0] is changed.
int16_t record_run(int16_t argc, char** argv) {
    recorded.clear();
    for (int16_t i = 0; i < argc; ++i) recorded.emplace_back(argv[i]);
    upper_string(argv[0]);  // the mode word is writable
    recorded.emplace_back(argv[0]);
    return 5;
}

}  // namespace

TEST_F(InputTest, RunmenuAndRunscriptHandTheRestOfTheLineToANestedRun) {
    run.nested_run = record_run;
    // The rest of the line stays one argument, with its inner and trailing blanks; an empty rest
    // is passed as an empty string and not left out.
    EXPECT_EQ(call(cmd_runmenu, "tools at 2,3 "), 0);
    EXPECT_EQ(recorded, (std::vector<std::string>{"menu", "tools at 2,3 ", "MENU"}));
    EXPECT_EQ(call(cmd_runscript, "install result "), 0);
    EXPECT_EQ(recorded, (std::vector<std::string>{"script", "install result ", "SCRIPT"}));
    EXPECT_EQ(call(cmd_runscript, ""), 0);
    EXPECT_EQ(recorded, (std::vector<std::string>{"script", "", "SCRIPT"}));
}

namespace {

// Must be set before the outer script runs, since load_and_run gets only the mode word and the
// rest of the line.
std::string nested_data_file;

// Stands in for the driver's nested run: loads the section from the data file and runs it.
int16_t load_and_run(int16_t argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[0], "script") != 0) return -1;
    OwnedFile file(std::fopen(nested_data_file.c_str(), "r"));
    if (!file) return -1;
    ScriptHolder s;
    int16_t r = load_script(file.get(), s.get(), argv[1]);
    file.reset();
    if (r != 0) return -1;
    return run_script(s.get());
}

}  // namespace

TEST_F(InputTest, RunscriptReturnsAValueIntoAVariable) {
    nested_data_file = dir.write("nested.dat",
                                 "script main\n"
                                 "set result type int 0\n"
                                 "set word x\n"
                                 "runscript sub result\n"
                                 "runscript word_sub word\n"
                                 "runscript missing\n"
                                 "if issame $result 7 set seen yes\n"
                                 "script sub\n"
                                 "return 7\n"
                                 "script word_sub\n"
                                 "return \"quoted words\"\n");
    run.nested_run = load_and_run;
    OwnedFile file(std::fopen(nested_data_file.c_str(), "r"));
    ASSERT_NE(file, nullptr);
    ScriptHolder s;
    char name[] = "main";
    ASSERT_EQ(load_script(file.get(), s.get(), name), 0);
    file.reset();
    EXPECT_EQ(run_script(s.get()), 0);
    EXPECT_EQ(shown("result"), "int:7");
    EXPECT_EQ(shown("word"), "str:quoted words");
    EXPECT_EQ(shown("seen"), "str:yes");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "error: can not find script: missing ");
}
