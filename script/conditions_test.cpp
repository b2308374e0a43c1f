#include "script/conditions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/memory.h"
#include "script/test_support.h"

using namespace script_test;

namespace {

struct ConditionsTest : ::testing::Test, ScriptFixture {
    // Runs if on a writable copy of text; the rest of the line that it hands back ("" for
    // its end).
    std::string run_if(const std::string& text) {
        line.assign(text.begin(), text.end());
        line.push_back('\0');
        char* r = cmd_if(nullptr, line.data());
        EXPECT_NE(r, nullptr);
        if (!r) return "<none>";
        EXPECT_GE(r, line.data());
        EXPECT_LT(r, line.data() + line.size());
        return r;
    }
    // Runs a condition handler alone: the flag it sets and the rest of the line after it.
    std::pair<int16_t, std::string> run_condition(ConditionHandler handler, const std::string& text) {
        line.assign(text.begin(), text.end());
        line.push_back('\0');
        int16_t flag = -1;
        char* r = handler(nullptr, line.data(), &flag);
        return {flag, r ? std::string(r) : "<none>"};
    }
    std::vector<char> line;
};

}  // namespace

TEST_F(ConditionsTest, IssameComparesTwoWordsIgnoringCase) {
    struct Row {
        const char* text;
        const char* rest;
    };
    const Row rows[] = {
        {"issame yes YES goto a", "goto a"},
        {"not issame yes YES goto a", ""},
        {"issame yes yesno goto a", ""},
        {"NOT issame yes yesno goto a", "goto a"},
        {"issame \"\" \"\" goto a", "goto a"},
        {"issame \"a b\" \"A B\" goto a", "goto a"},
        {"issame \"a b\" a goto a", ""},
        {"issame [ { goto a", ""},  // upper-cased letters, not the scanner's bit-5 rule
        {"issame a a", ""},
        {"issame a a stray", "stray"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(run_if(r.text), r.rest);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(ConditionsTest, IssameWithOneArgumentComparesWithEmptyText) {
    EXPECT_EQ(run_condition(cond_issame, "only"), std::make_pair(int16_t(0), std::string()));
    EXPECT_EQ(run_condition(cond_issame, "\"\""), std::make_pair(int16_t(1), std::string()));
    EXPECT_EQ(run_condition(cond_issame, ""), std::make_pair(int16_t(1), std::string()));
    EXPECT_EQ(run_condition(cond_issame, "\"x\"   \"X\"   next"), std::make_pair(int16_t(1), std::string("next")));
}

TEST_F(ConditionsTest, InrangeTestsTheFirstCharacterAgainstABracketRange) {
    struct Row {
        const char* text;
        int16_t flag;
        const char* rest;
    };
    const Row rows[] = {
        {"5 [0-9] goto a", 1, "goto a"},
        {"0 [0-9] goto a", 1, "goto a"},
        {"9 [0-9] goto a", 0, "goto a"},    // the upper bound is exclusive
        {"5xyz [0-9]", 1, ""},              // only the first character counts
        {"m [a-z]trailing x", 1, "x"},      // anything after the fourth character is not examined
        {"z [a-z] x", 0, "x"},
        {"\xE9 [a-z] x", 0, "x"},           // 128 and up is below every ASCII code
        {"\xE9 [\x80-a] x", 1, "x"},
        {"a [\x80-\xF0] x", 0, "x"},
        {"5 [0+9] x", 1, "x"},              // the third character is not examined
        {"5 0-9 x", 0, "x"},                // no bracket: false
        {"5", 1, ""},                       // no range word: true
        {"5 [0- x", 0, "x"},                // too short to hold the upper bound
        {"5 [0 x", 0, "x"},
        {"5 [ x", 0, "x"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(run_condition(cond_inrange, r.text), std::make_pair(r.flag, std::string(r.rest)));
    }
}

TEST_F(ConditionsTest, InrangeThroughIfWithAndWithoutNot) {
    EXPECT_EQ(run_if("inrange 5 [0-9] set x 1"), "set x 1");
    EXPECT_EQ(run_if("not inrange 5 [0-9] set x 1"), "");
    EXPECT_EQ(run_if("inrange 5 0-9 set x 1"), "");
    EXPECT_EQ(run_if("not inrange 5 0-9 set x 1"), "set x 1");
}

TEST_F(ConditionsTest, FileTestsAskForThePathKind) {
    const std::string file = dir.write("file.txt", "x");
    const std::string sub = dir.path + "/sub";
    ASSERT_EQ(test_make_dir(sub.c_str()), 0);
    const std::string missing = dir.path + "/missing";
    struct Row {
        const char* keyword;
        std::string path;
        bool holds;
    };
    std::vector<Row> rows = {
        {"isdir", sub, true},         {"isdir", file, false},
        {"isdir", missing, false},    {"isfile", file, true},
        {"isfile", sub, false},       {"isfile", missing, false},  {"isdev", test_null_device(), true},
        {"isdev", file, false},       {"isdev", sub, false},       {"ISDIR", sub, true},
    };
    // A link to a directory is a directory, where the system gives tests symbolic links.
    if (test_have_symlinks()) {
        const std::string link = dir.path + "/link";
        ASSERT_EQ(test_make_symlink(sub.c_str(), link.c_str()), 0);
        rows.push_back({"isdir", link, true});
    }
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.keyword) + " " + r.path);
        EXPECT_EQ(run_if(std::string(r.keyword) + " " + r.path + " goto a"), r.holds ? "goto a" : "");
        EXPECT_EQ(run_if(std::string("not ") + r.keyword + " " + r.path + " goto a"), r.holds ? "" : "goto a");
    }
    EXPECT_EQ(run_condition(cond_isdir, ""), std::make_pair(int16_t(0), std::string()));
    EXPECT_TRUE(messages().empty());
}

// The path ends at the first blank; quotes are ordinary characters.
TEST_F(ConditionsTest, PathWordEndsAtABlank) {
    const std::string with = dir.path + "/with";
    ASSERT_EQ(test_make_dir(with.c_str()), 0);
    EXPECT_EQ(run_if("isdir " + with + " space goto a"), "space goto a");
    EXPECT_EQ(run_if("isdir \"" + with + "\" goto a"), "");
}

// A path that does not fit the 260-byte buffer is never cut: the test is false.
TEST_F(ConditionsTest, PathOfTwoHundredSixtyCharactersOrMoreIsFalse) {
    if (!test_paths_are_posix()) GTEST_SKIP() << "the paths are /tmp with slashes repeated, which only POSIX paths allow";
    for (std::size_t length : {259u, 260u, 400u}) {
        SCOPED_TRACE(length);
        const std::string path = std::string(length - 3, '/') + "tmp";  // names /tmp at any length
        EXPECT_EQ(run_if("isdir " + path + " goto a"), length < 260 ? "goto a" : "");
        EXPECT_EQ(run_if("not isdir " + path + " goto a"), length < 260 ? "" : "goto a");
    }
}

TEST_F(ConditionsTest, UnknownIfWordSkipsTheLine) {
    for (const char* text : {"bogus goto a", "not bogus goto a", "", "not"}) {
        SCOPED_TRACE(text);
        collected_messages().clear();
        EXPECT_EQ(run_if(text), "");
        const std::string word = std::strncmp(text, "not", 3) == 0 ? text + (text[3] ? 4 : 3) : text;
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0], "error: unknown if word: " + word);
    }
}

TEST_F(ConditionsTest, NoMemoryForThePathMakesTheTestFalse) {
    mem_fail_nth(1);
    EXPECT_EQ(run_if("isdir / goto a"), "");
    mem_fail_nth(1);
    EXPECT_EQ(run_if("not isdir / goto a"), "goto a");  // false, then inverted
    mem_reset_hooks();
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0], "error: not enough memory for dirname");
    EXPECT_EQ(messages()[1], "error: not enough memory for dirname");
}

// issame compares its words where they stand: without any memory to be had it still
// gives its result, and reports nothing.
TEST_F(ConditionsTest, IssameNeedsNoMemory) {
    struct Row { const char* text; const char* rest; };
    const Row rows[] = {
        {"issame a A goto x", "goto x"}, {"not issame a b goto x", "goto x"},
        {"issame \"a b\" \"A B\" goto x", "goto x"}, {"issame ab abc goto x", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        mem_set_largest_block(1);
        EXPECT_EQ(run_if(r.text), r.rest);
        mem_reset_hooks();
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(ConditionsTest, ConditionsSteerAScript) {
    const std::string file = dir.write("there.txt", "x");
    set_string("f", file.c_str());
    const std::string text =
        "script s\n"
        "if not isfile $f goto missing\n"
        "set found yes\n"
        "if isdir $f goto missing\n"
        "return\n"
        ":missing\n"
        "set found no\n";
    EXPECT_EQ(run_text(dir, text, "s"), 0);
    EXPECT_EQ(shown("found"), "str:yes");
}
