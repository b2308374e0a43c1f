#include "vars/commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/test_console.h"
#include "vars/test_store.h"
#include "vars/variables.h"

namespace {

struct Commands : StoreTest {

    // Runs one set command on a writable copy of the text after the keyword; the whole line
    // is always consumed. The line afterwards is left in `line`.
    void set(const std::string& text) {
        std::memset(line, 0, sizeof line);
        std::strcpy(line, text.c_str());
        std::size_t length = std::strlen(line);
        EXPECT_EQ(set_command(nullptr, line), line + length) << text;
    }

    const Value* get(const char* name) {
        char text[128];
        std::strcpy(text, name);
        return find_variable(text);
    }
    std::string str(const char* name) {
        const Value* v = get(name);
        if (v == nullptr) return "<none>";
        if (v->kind != VALUE_STR) return "<kind " + std::to_string(v->kind) + ">";
        return v->string_value ? v->string_value.get() : "<no string>";
    }
    int number(const char* name) {
        const Value* v = get(name);
        EXPECT_NE(v, nullptr) << name;
        if (v == nullptr) return -99999;
        EXPECT_EQ(v->kind, VALUE_INT) << name;
        return v->int_value;
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (Variable* v = first_variable(); v; v = v->next.get()) out.emplace_back(v->name);
        return out;
    }

    char line[512];
};

}  // namespace

TEST_F(Commands, SetChoosesTheKind) {
    set("N 5");
    EXPECT_EQ(str("N"), "5");
    set("I type int 5");
    EXPECT_EQ(number("I"), 5);
    set("I 6");  // the kind of the old value
    EXPECT_EQ(number("I"), 6);
    set("I type str 7");
    EXPECT_EQ(str("I"), "7");
    set("Q type STR \"a b\" ");
    EXPECT_EQ(str("Q"), "a b");
    EXPECT_TRUE(shown.empty());
}

TEST_F(Commands, SetNumbersWrapInSixteenBits) {
    struct Row { const char* line; int value; };
    const Row rows[] = {
        {"count type int 10 + 5 - 3", 12}, {"count type int 32767 + 1", -32768},
        {"count type int -32768 - 1", 32767}, {"count type int 70000", 4464},
        {"count type int 4294967297", 1},  {"count type int -5", -5},
        {"count type int +7", 7},          {"count type int x", 0},
        {"count type int", 0},             {"count type int 12ab + 1", 13},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        set(r.line);
        EXPECT_EQ(number("count"), r.value);
    }
    EXPECT_TRUE(shown.empty());
}

TEST_F(Commands, SetStringsAppendAndRemove) {
    struct Row { const char* line; const char* value; };
    const Row rows[] = {
        {"S abc + def", "abcdef"},
        {"S \"a b\" + \" c d\"", "a b c d"},
        {"S a + b + \"\" + c", "abc"},
        {"S hello - ll", "heo"},
        {"S abc - x", "abc"},
        {"S aXbXc - X", "abXc"},
        {"S abc - B", "abc"},
        {"S \"x y z\" - \" y\"", "x z"},
        {"S abc - \"\"", "abc"},
        {"S abcabc - abc + d", "abcd"},
        {"S ab + cd - bc", "ad"},
        {"S \"open", "open"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        set(r.line);
        EXPECT_EQ(str("S"), r.value);
    }
    EXPECT_TRUE(shown.empty());
}

TEST_F(Commands, SetReportsBadWordsAndGoesOn) {
    struct Row { const char* line; const char* value; std::vector<std::string> messages; };
    const std::vector<Row> rows = {
        {"S abc - abcd", "abc", {"error: string to subtract longer than source"}},
        {"S hello world", "hello", {"error: unknown set word: world"}},
        {"S hello world again ", "hello",
         {"error: unknown set word: world again ", "error: unknown set word: again "}},
        {"S type float x 7", "7", {"error: unknown variable type word: float x 7"}},
        {"S type float", "7", {"error: unknown variable type word: float"}},  // nothing stored
        {"S x + \"\" y", "x", {"error: unknown set word: y"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        shown.clear();
        set(r.line);
        EXPECT_EQ(str("S"), r.value);
        EXPECT_EQ(shown, r.messages);
    }
    set("N type int 5 +5");
    EXPECT_EQ(number("N"), 5);
    EXPECT_EQ(shown.back(), "error: unknown set word: +5");
    EXPECT_EQ(screen.con.keys_left(), 0u);
}

TEST_F(Commands, SetWithoutValue) {
    set("x");
    EXPECT_TRUE(names().empty());  // a new name stores nothing
    set("n type int 3");
    set("n");
    EXPECT_EQ(number("n"), 0);
    set("s keep");
    set("s  ");
    EXPECT_EQ(str("s"), "keep");
    set("");
    // "n" was found in the list, so the stored name took its case
    EXPECT_EQ(names(), (std::vector<std::string>{"n", "S"}));
}

// The name is ended in the line, and a new one is upper-cased there and stored that way.
TEST_F(Commands, SetWritesTheNameIntoTheLine) {
    set("myvar hello");
    EXPECT_STREQ(line, "MYVAR");
    EXPECT_STREQ(line + 6, "hello");
    set("MyVar again");
    EXPECT_STREQ(line, "MyVar");  // found in the list: the case is kept, and stored
    EXPECT_EQ(names(), std::vector<std::string>{"MyVar"});
    free_variables();
    set("myvar 1");
    shown.clear();
    dump_variables();
    EXPECT_EQ(shown, std::vector<std::string>{"Variable: 'MYVAR' 512  (1)"});
}

TEST_F(Commands, SetImportsAnEnvironmentNameFirst) {
    test_set_env("MENURUN_SET_PATH", "/bin");
    set("menurun_set_path x");
    EXPECT_EQ(str("MENURUN_SET_PATH"), "x");
    EXPECT_STREQ(std::getenv("MENURUN_SET_PATH"), "/bin");
    test_set_env("MENURUN_SET_N", "4");
    set("menurun_set_n 5");  // imported as a string, so the new value is a string too
    EXPECT_EQ(str("menurun_set_n"), "5");
    test_unset_env("MENURUN_SET_PATH");
    test_unset_env("MENURUN_SET_N");
}

// Without memory for the first string the value is empty: "+" starts from nothing and "-"
// finds nothing to remove; no memory outside a string is touched.
TEST_F(Commands, SetWithoutMemoryForTheFirstString) {
    mem_fail_nth(1);
    set("menurun_s abc + def");
    EXPECT_EQ(str("MENURUN_S"), "def");
    EXPECT_EQ(shown, (std::vector<std::string>{"warning: no memory for set: abc + def",
                                               "error: unknown set word: abc + def"}));
    shown.clear();
    set("menurun_s old");
    mem_fail_nth(1);
    set("menurun_s abc - b");
    EXPECT_EQ(str("MENURUN_S"), "old");
    EXPECT_EQ(shown, (std::vector<std::string>{"warning: no memory for set: abc - b",
                                               "error: unknown set word: abc - b",
                                               "error: string to subtract longer than source"}));
}

TEST_F(Commands, SetWithoutMemoryForAnAppendKeepsTheValue) {
    set("S abc");
    mem_fail_nth(2);  // the first value, then the joined string
    set("S xyz + def");
    EXPECT_EQ(str("S"), "xyz");
    EXPECT_EQ(shown, (std::vector<std::string>{"error: not enough memory for new variable",
                                               "error: unknown set word: def"}));
}

// A value that found no record stays with the command, so that the operations still work
// on it and a later store can take it.
TEST_F(Commands, SetWithoutMemoryForTheRecordIsSilent) {
    mem_fail_nth(2);  // the first string is had, its record is not; the next ones are
    set("S abc + d - b");
    EXPECT_EQ(str("S"), "acd");
    mem_fail_nth(1);
    set("N type int 5");
    EXPECT_EQ(names(), std::vector<std::string>{"S"});
    EXPECT_TRUE(shown.empty());
}

TEST_F(Commands, ExecuteRunsTheRestOfTheLineOnce) {
    struct Row { const char* text; const char* command; };
    const Row rows[] = {{"", ""}, {"   ", ""}, {"ls -l  x ", "ls -l  x "}, {"  echo \"a b\"", "echo \"a b\""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        screen.con.commands.clear();
        char text[64];
        std::strcpy(text, r.text);
        EXPECT_EQ(execute_command(nullptr, text), text + std::strlen(text));
        EXPECT_EQ(screen.con.commands, std::vector<std::string>{r.command});
    }
    EXPECT_TRUE(shown.empty());
}

// A command that starts says nothing, whatever its status; one that cannot be started
// says why. (The one that starts comes first: the undefined-behaviour sanitizer checks the
// console's type once, with a pipe of its own, which it could not make afterwards.)
TEST_F(Commands, ExecuteThatCannotStartSaysWhy) {
    if (!FewDescriptors::possible) GTEST_SKIP() << "the system has no descriptor limit to lower";
    screen.con.exec_commands = true;
    char plain[] = "exit 3";
    execute_command(nullptr, plain);
    EXPECT_TRUE(shown.empty());
    char failing[] = "exit 3";
    {
        FewDescriptors few(1);  // no pipe for the command's output
        execute_command(nullptr, failing);
    }
    EXPECT_EQ(shown, std::vector<std::string>{"error: command could not be started: Too many open files"});
}

struct Mkdir : Commands {
    TempDir temp;
    std::string dir;
    void SetUp() override {
        Commands::SetUp();
        dir = temp.path;
    }
    static bool is_dir(const std::string& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    // Runs mkdir on the text and returns the offset of the position it gives back.
    long mkdir(const std::string& text) {
        std::strcpy(line, text.c_str());
        return static_cast<long>(mkdir_command(nullptr, line) - line);
    }
};

TEST_F(Mkdir, MakesTheWholeRestWithoutTrailingBlanks) {
    std::string text = dir + "/dir1 set x 1 ";
    EXPECT_EQ(mkdir(text), static_cast<long>(dir.size() + 6));  // at "set x 1 "
    EXPECT_TRUE(is_dir(dir + "/dir1 set x 1"));
    if (test_paths_are_posix()) {  // elsewhere the name's blank is dropped
        EXPECT_FALSE(is_dir(dir + "/dir1 set x 1 "));
    }
    EXPECT_FALSE(is_dir(dir + "/dir1"));
    EXPECT_STREQ(line, text.c_str());  // the line is not changed
    EXPECT_EQ(mkdir(dir + "/dir1 set x 1"), static_cast<long>(dir.size() + 6));  // exists: silent
    EXPECT_EQ(mkdir("  \t"), 3);
    EXPECT_EQ(mkdir(""), 0);
    EXPECT_TRUE(shown.empty());
}

TEST_F(Mkdir, RefusesAPathThatDoesNotFit) {
    std::string parent = dir + "/" + std::string(200, 'p');
    ASSERT_EQ(test_make_dir(parent.c_str()), 0);
    std::string fits = parent + "/" + std::string(PATH_BUFFER_SIZE - 2 - parent.size(), 'f');
    ASSERT_EQ(fits.size(), static_cast<std::size_t>(PATH_BUFFER_SIZE - 1));
    std::string too_long = fits + "g";
    mkdir(too_long + "   ");
    EXPECT_FALSE(is_dir(too_long));
    EXPECT_FALSE(is_dir(fits));  // not cut into a shorter one either
    mkdir(fits + "   ");
    EXPECT_TRUE(is_dir(fits));
}
