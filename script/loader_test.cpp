/*
 * Writes a small data file for each case, loads a section of it into a Script and checks the
 * return code, the stored lines, the bound return variable and the messages shown. A load finds
 * the section, empties the script, binds the variable, reads the header words and then stores
 * lines, so a failure at one step shows in what the later steps left unset. Messages gather in a
 * shared list, and loops that count them clear it for each row. Allocation hooks are set just
 * before a load to force smaller or failing blocks.
 */
#include "script/loader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/memory.h"
#include "datafile/reader.h"
#include "script/test_support.h"

using namespace script_test;

namespace {

struct LoaderTest : ::testing::Test, ScriptFixture {};

// Each section's first line names its section, so the stored text shows which header matched. The
// installer section stands before install, so a search that accepted a mere prefix would stop too
// early. The line ahead of the headers belongs to no section.
const char* const sections = R"(set which nothing: before any header
menu install
  item "Install" return 1
script installer
set which installer
  Script   INSTALL   
set which install
script
set which unnamed
script other
set which other
)";

}  // namespace

// The first stored line tells which section was loaded.
TEST_F(LoaderTest, FindsTheHeaderByWholeWordInAnyCase) {
    struct Row {
        const char* name;  // nullptr: no name argument
        const char* first_line;
    };
    // The empty name finds the header that has no name. The last two rows are one word cut short
    // and one made longer, and neither may match.
    const Row rows[] = {
        {"install", "set which install "},   {"Install", "set which install "},
        {"INSTALLER", "set which installer "}, {"other", "set which other "},
        {"", "set which unnamed "},          {"inst", nullptr},
        {"installers", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        collected_messages().clear();
        ScriptHolder s;
        int16_t result = load_text(dir, sections, s.get(), r.name);
        if (r.first_line) {
            ASSERT_EQ(result, 0);
            // Stops the test here if nothing was stored, since the next check reads element 0.
            ASSERT_FALSE(stored_lines(s.get()).empty());
            EXPECT_EQ(stored_lines(s.get())[0], r.first_line);
            EXPECT_TRUE(messages().empty());
        } else {
            EXPECT_EQ(result, NO_SUCH_SECTION);
            // The script is released before the search result is looked at, so a missing section
            // leaves no store behind.
            EXPECT_FALSE(s->lines);
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages()[0], std::string("error: can not find script: ") + r.name);
        }
        // A name argument of one word has no second word to bind, so the load succeeds with no
        // return variable.
        EXPECT_EQ(s->return_value, nullptr);
        EXPECT_STREQ(s->return_name, "");
    }
}

TEST_F(LoaderTest, WithoutNameArgumentTakesTheFirstScriptSection) {
    ScriptHolder s;
    ASSERT_EQ(load_text(dir, sections, s.get(), nullptr), 0);
    // The newline the reader leaves on a line is blanked, not removed, hence the blank at the end
    // of the stored text.
    EXPECT_EQ(stored_lines(s.get()), std::vector<std::string>{"set which installer "});
    EXPECT_EQ(s->return_value, nullptr);
    EXPECT_TRUE(messages().empty());
}

TEST_F(LoaderTest, MissingSectionShowsTheWholeNameArgument) {
    // The variable exists, so the missing section is the one thing that can fail. The search comes
    // before the binding, and the message shows the argument with its second word and trailing
    // blank.
    set_int("result", 0);
    ScriptHolder s;
    EXPECT_EQ(load_text(dir, sections, s.get(), "missing result "), NO_SUCH_SECTION);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "error: can not find script: missing result ");
}

TEST_F(LoaderTest, BindsTheReturnVariableNamedByTheSecondWord) {
    set_int("Result", 3);
    ScriptHolder s;
    ASSERT_EQ(load_text(dir, sections, s.get(), "install result more words"), 0);
    // The script points at the variable's own value, not at a copy. The name is kept as the
    // argument spells it, in lower case here, and the words after it are ignored.
    EXPECT_EQ(s->return_value, variable("result"));
    EXPECT_STREQ(s->return_name, "result");
    EXPECT_TRUE(messages().empty());
}

TEST_F(LoaderTest, ReturnVariableThatIsNotDefinedFailsTheLoad) {
    ScriptHolder s;
    EXPECT_EQ(load_text(dir, sections, s.get(), "install nothere"), -1);
    ASSERT_EQ(messages().size(), 1u);
    // The lookup has upper-cased the name in place.
    EXPECT_EQ(messages()[0], "error: return value has not been set: NOTHERE");
    // Binding fails before any line is read, so the section's lines are not stored although the
    // section was found.
    EXPECT_FALSE(s->lines);
    EXPECT_EQ(s->return_value, nullptr);
}

// The environment is asked for the whole rest of the name argument, so an environment
// variable binds only when nothing follows its name.
TEST_F(LoaderTest, ReturnVariableFromTheEnvironmentOnlyWhenNothingFollows) {
    test_set_env("MENURUN_LOADER_RET", "from env");
    {
        ScriptHolder s;
        EXPECT_EQ(load_text(dir, sections, s.get(), "install menurun_loader_ret "), -1);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0], "error: return value has not been set: MENURUN_LOADER_RET ");
    }
    {
        ScriptHolder s;
        ASSERT_EQ(load_text(dir, sections, s.get(), "install menurun_loader_ret"), 0);
        // The name was upper-cased in place during the lookup and copied afterwards, so the stored
        // name has capitals although the argument had none.
        EXPECT_STREQ(s->return_name, "MENURUN_LOADER_RET");
        ASSERT_NE(s->return_value, nullptr);
        EXPECT_EQ(s->return_value, variable("MENURUN_LOADER_RET"));
        EXPECT_EQ(shown("MENURUN_LOADER_RET"), "str:from env");
    }
    test_unset_env("MENURUN_LOADER_RET");
}

TEST_F(LoaderTest, HeaderWordNameReplacesTheReturnName) {
    set_int("result", 0);
    const std::string long_name(100, 'n');
    struct Row {
        std::string header;
        const char* argument;
        std::string name;
        bool bound;
    };
    // The header word changes only the name, never the binding: in the first row the value is
    // still that of result. Quotes keep two words together as one name, 100 letters are cut to 79,
    // and a header ending in "name" leaves the name empty.
    const Row rows[] = {
        {"script s name other", "s result", "other", true},
        {"script s NAME \"quoted name\" ", "s", "quoted name", false},
        {"script s name " + long_name, "s", std::string(79, 'n'), false},
        {"script s name", "s result", "", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.header);
        ScriptHolder s;
        ASSERT_EQ(load_text(dir, r.header + "\nreturn 1\n", s.get(), r.argument), 0);
        EXPECT_EQ(s->return_name, r.name);
        EXPECT_EQ(s->return_value, r.bound ? variable("result") : nullptr);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(LoaderTest, OtherHeaderWordsAreReportedAndPassedOver) {
    ScriptHolder s;
    ASSERT_EQ(load_text(dir, "script s bogus name out more\nreturn 1\n", s.get(), "s"), 0);
    EXPECT_STREQ(s->return_name, "out");
    ASSERT_EQ(messages().size(), 2u);
    // The message shows the header from the unknown word to its end, but only that one word is
    // skipped. Reading goes on at "name", which takes "out", and then stops again at "more".
    EXPECT_EQ(messages()[0], "warning: unrecognized script word: bogus name out more ");
    EXPECT_EQ(messages()[1], "warning: unrecognized script word: more ");
}

TEST_F(LoaderTest, StoresLabelsAndCommandsUntilTheNextSection) {
    const char* text =
        "script s\n"
        "\tset\tx 1\n"
        ":start\n"
        "  :  spaced\n"
        "remark here\n"
        "\n"
        "   \t\n"
        "GOTO start\n"
        ":label set never 1\n"
        "  unknown\n"
        "set after 1\n";
    ScriptHolder s;
    ASSERT_EQ(load_text(dir, text, s.get(), "s"), 0);
    // Leading blanks go and inner tabs become blanks, but the blanks after a colon stay. Empty
    // lines vanish without a message, while the remark is reported and loading continues.
    // "unknown" is a section word, so it ends the script silently and the line after it is not
    // stored.
    const std::vector<std::string> expected = {
        "set x 1 ", ":start ", ":  spaced ", "GOTO start ", ":label set never 1 ",
    };
    EXPECT_EQ(stored_lines(s.get()), expected);
    EXPECT_EQ(s->line_count, 5);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "error: unknown script command: remark here ");
}

TEST_F(LoaderTest, SectionEndsAtEverySectionWordAndAtTheEndOfTheFile) {
    for (const char* end : {"menu m\n", "script t\n", "Unknown\n", "  MENU\n", ""}) {
        SCOPED_TRACE(end);
        ScriptHolder s;
        ASSERT_EQ(load_text(dir, std::string("script s\nset a 1\n") + end + "set b 2\n", s.get(), "s"), 0);
        std::vector<std::string> expected = {"set a 1 "};
        // With no header in between, the second line still belongs to the script.
        if (*end == '\0') expected.push_back("set b 2 ");
        EXPECT_EQ(stored_lines(s.get()), expected);
    }
}

TEST_F(LoaderTest, LastLineWithoutNewlineHasNoTrailingBlank) {
    ScriptHolder s;
    ASSERT_EQ(load_text(dir, "script s\r\nset a 1\r\nreturn 2", s.get(), "s"), 0);
    EXPECT_EQ(stored_lines(s.get()), (std::vector<std::string>{"set a 1 ", "return 2"}));
}

// The reader hands a line longer than its buffer over in pieces; each is judged alone.
TEST_F(LoaderTest, LongLineArrivesInPieces) {
    const std::string line = "set x " + std::string(600, 'a');
    ScriptHolder s;
    ASSERT_EQ(load_text(dir, "script s\n" + line + "\nreturn 1\n", s.get(), "s"), 0);
    const std::vector<std::string> lines = stored_lines(s.get());
    ASSERT_EQ(lines.size(), 2u);
    // The line has 606 characters and a newline. A 512-byte buffer takes 511 of them and a NUL,
    // leaving 95 letters and the newline. That rest starts with no known command, so it is
    // reported and dropped, and the next line is stored as usual.
    EXPECT_EQ(lines[0], line.substr(0, 511));
    EXPECT_EQ(lines[1], "return 1 ");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "error: unknown script command: " + std::string(95, 'a') + " ");
}

// With at most 1000 bytes to be had the store is 1000 bytes (16000 halved four times): the
// lines, their NULs and the final NUL must fit in it.
TEST_F(LoaderTest, StoreHalvesUntilItCanBeHadAndMustHoldTheScript) {
    std::string lines;
    for (int i = 0; i < 9; ++i) lines += "set x " + std::string(92, 'a') + "\n";  // 100 bytes stored each
    struct Row {
        int last_length;  // characters of the last line before its newline
        int16_t result;
    };
    // Nine lines use 900 bytes. A last line of 97 characters is 98 with its blank, and 900 + 98 +
    // 2 NULs is exactly 1000. One character more makes 1001 and is refused.
    const Row rows[] = {{97, 0}, {98, -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.last_length);
        collected_messages().clear();
        mem_set_largest_block(1000);
        ScriptHolder s;
        const std::string text = "script s\n" + lines + "set y " + std::string(std::size_t(r.last_length - 6), 'b') + "\n";
        EXPECT_EQ(load_text(dir, text, s.get(), "s"), r.result);
        mem_reset_hooks();
        // The capacity is that of the block first obtained. It is not lowered when the store is
        // cut down to the bytes used, and it stays set after a script that was too big.
        EXPECT_EQ(s->capacity, 1000);
        if (r.result == 0) {
            EXPECT_EQ(s->line_count, 10);
            EXPECT_TRUE(messages().empty());
        } else {
            EXPECT_FALSE(s->lines);
            // Nine lines had been counted before the tenth was refused. The count goes back to 0
            // because the store is dropped with them.
            EXPECT_EQ(s->line_count, 0);
            EXPECT_EQ(script_line(s.get()), nullptr);
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages()[0], "error: script too big for memory");
        }
    }
}

TEST_F(LoaderTest, FullStoreIsSixteenThousandBytes) {
    ScriptHolder s;
    ASSERT_EQ(load_text(dir, "script s\nreturn 1\n", s.get(), "s"), 0);
    // The lines end up in a block of just the bytes they need, yet the capacity still tells the
    // full size asked for.
    EXPECT_EQ(s->capacity, 16000);
}

// With no memory left the load fails at once: first the line buffer (no block of any size
// for it), then, with the line buffer had, the store. Nothing is stored either way.
TEST_F(LoaderTest, NoMemoryForTheLineBufferOrTheStoreFailsTheLoad) {
    struct Row {
        long fail_from;  // the first request that fails, and all after it
        const char* message;
    };
    // The line buffer is requested while the section is searched for, before the store, so failing
    // from the second request on lets the search succeed.
    const Row rows[] = {
        {1, "error: no memory for input line"},
        {2, "error: no memory for script lines"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.message);
        collected_messages().clear();
        ScriptHolder s;
        mem_fail_from_nth(r.fail_from);
        EXPECT_EQ(load_text(dir, "script s\nset a 1\nreturn 1\n", s.get(), "s"), -1);
        mem_reset_hooks();
        EXPECT_EQ(messages(), std::vector<std::string>{r.message});
        EXPECT_FALSE(s->lines);
        EXPECT_EQ(s->line_count, 0);
        EXPECT_EQ(script_line(s.get()), nullptr);
    }
}

// A line buffer that had to be halved reads lines in pieces of its own size less one.
TEST_F(LoaderTest, HalvedLineBufferReadsShorterPieces) {
    mem_fail_nth(1);  // the 512-byte buffer fails, 256 bytes are served
    ScriptHolder s;
    const std::string line = "set x " + std::string(294, 'a');
    ASSERT_EQ(load_text(dir, "script s\n" + line + "\n", s.get(), "s"), 0);
    // The line has 300 characters: 255 fill the first piece, and the remaining 45 with the newline
    // are judged as a line of their own.
    EXPECT_EQ(stored_lines(s.get()), std::vector<std::string>{line.substr(0, 255)});
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "error: unknown script command: " + std::string(45, 'a') + " ");
}

TEST_F(LoaderTest, ScriptLineWalksTheStoreAndEndsAfterTheLast) {
    ScriptHolder s;
    ASSERT_EQ(load_text(dir, "script s\nset a 1\n:l\nreturn 2\n", s.get(), "s"), 0);
    const char* expected[] = {"set a 1 ", ":l ", "return 2 "};
    for (int16_t i = 0; i < 3; ++i) {
        s->current_line = i;
        ASSERT_NE(script_line(s.get()), nullptr);
        EXPECT_STREQ(script_line(s.get()), expected[i]);
    }
    // 3 equals the line count and is the first number past the end. Both bounds are checked before
    // any position is looked up, so a negative number also gives nullptr.
    for (int16_t past : {int16_t(3), int16_t(100), int16_t(-1)}) {
        s->current_line = past;
        EXPECT_EQ(script_line(s.get()), nullptr);
    }
}

TEST_F(LoaderTest, EmptySectionLoadsWithoutLines) {
    ScriptHolder s;
    ASSERT_EQ(load_text(dir, "script s\n\nmenu m\n", s.get(), "s"), 0);
    EXPECT_EQ(s->line_count, 0);
    EXPECT_EQ(script_line(s.get()), nullptr);
}

TEST_F(LoaderTest, ReleaseTwiceIsHarmless) {
    set_int("result", 0);
    ScriptHolder s;
    ASSERT_EQ(load_text(dir, "script s\nreturn 1\n", s.get(), "s result"), 0);
    // Releasing clears the script's pointer to the return variable without touching the variable,
    // which belongs to the variable list.
    release_script(s.get());
    EXPECT_FALSE(s->lines);
    EXPECT_EQ(s->line_count, 0);
    EXPECT_EQ(script_line(s.get()), nullptr);
    release_script(s.get());
    EXPECT_FALSE(s->lines);
}
