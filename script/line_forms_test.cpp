#include "script/kept.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lex/words.h"
#include "program/fast_paths.h"
#include "script/test_support.h"

using namespace script_test;

namespace {

struct KeptTest : ::testing::Test, ScriptFixture {
    FastPaths saved = fast_paths;
    ~KeptTest() override { fast_paths = saved; }

    // Everything a run leaves: its status, the messages, and every variable in order of
    // creation with its name as stored, kind, value and whether it is typed.
    std::string outcome(int16_t status) {
        std::string text = "status " + std::to_string(status) + "\n";
        for (const std::string& m : messages()) text += "message " + m + "\n";
        for (Variable* v = first_variable(); v; v = v->next.get()) {
            text += std::string(v->name) + " " + shown(v->name) + (v->value.typed ? " typed" : "") + "\n";
        }
        return text;
    }

    // Runs section s of the data file with the kept form on or off, from the variables
    // that prepare sets; kept_count receives how many stored lines have a kept form.
    std::string run_once(const std::string& data, void (*prepare)(), bool kept, int* kept_count = nullptr) {
        free_variables();
        collected_messages().clear();
        fast_paths.kept_lines = kept;
        if (prepare) prepare();
        ScriptHolder s;
        int16_t status = load_text(dir, data, s.get(), "s");
        if (kept_count) *kept_count = count_kept(s.get());
        if (status == 0) status = run_script(s.get());
        return outcome(status);
    }

    static int count_kept(Script* s) {
        int n = 0;
        for (int16_t k = 0; s->kept.lines && k < s->line_count; ++k)
            n += s->kept.lines[static_cast<std::size_t>(k)].kept;
        return n;
    }

    // The run with the kept form gives what the text reading gives; returns the kept lines.
    int expect_same(const std::string& data, void (*prepare)() = nullptr) {
        int kept_count = 0;
        std::string with = run_once(data, prepare, true, &kept_count);
        std::string without = run_once(data, prepare, false);
        EXPECT_EQ(with, without) << data;
        return kept_count;
    }
};

}  // namespace

// The counting loop runs from its kept lines, with references in every form, and ends as
// the text reading ends.
TEST_F(KeptTest, CountingLoopRunsFromItsKeptLines) {
    const char* data =
        "script s\n"
        "set n type int 0\n"
        ":loop\n"
        "set n $n + 1\n"
        "SET total $total + ${n} - 1 + %n%\n"
        "if not issame $n 30 goto LOOP\n"
        "set after $n\n";
    EXPECT_EQ(expect_same(data, [] { set_int("total", 5); }), 6);
    EXPECT_EQ(shown("n"), "int:30");
    EXPECT_EQ(shown("total"), "int:" + std::to_string(5 + 30 * 31 - 30));
    EXPECT_EQ(shown("after"), "str:30");  // a new variable without "type int" takes a string
}

// Which lines have a kept form: only those whose every word is a literal one or a whole
// reference in an argument's place, in the commands that are kept.
TEST_F(KeptTest, OnlyLinesWhoseWordsSubstitutionCannotChangeAreKept) {
    struct Case {
        const char* line;
        bool kept;
    };
    const Case cases[] = {
        {"set n 1", true},
        {"set n type int $a - 2 + %b% - ${c}", true},
        {":label set x $y", false},           // a label line that would look a variable up
        {":label set x 1", true},
        {"if issame $a 3 if not issame b $c set d 1", true},
        {"if issame a b goto there", true},
        {"goto there", true},
        {"goto nowhere", false},               // no such label: the text reading reports it
        {"goto there and more", false},
        {"goto $where", false},                // the label comes from a variable
        {"set $name 1", false},                // the name comes from a variable
        {"set n$i 1", false},
        {"set n type str 1", false},
        {"set n type", false},
        {"set n", false},
        {"set n 1 +", false},
        {"set n 1 * 2", false},
        {"set n \"1\"", false},
        {"set n 'a b'", false},
        {"set n {$}", false},
        {"set n $$a", false},
        {"set n %a b%", false},               // a reference over two words
        {"set n ${a b}", false},
        {"set n ${a}}", false},
        {"set n %a%%", false},
        {"if issame $a 1 $command x", false},  // a keyword from a variable
        {"if issame a b stray", false},
        {"if $condition a b", false},
        {"if isdir a set b 1", false},
        {"if issame a", false},
        {"if not", false},
        {"return 1", false},
        {"execute echo", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptHolder s;
        ASSERT_EQ(load_text(dir, std::string("script s\n") + c.line + "\n:there\n", s.get(), "s"), 0);
        ASSERT_TRUE(s->kept.lines);
        EXPECT_EQ(s->kept.lines[0].kept, c.kept);
    }
    // A line whose substitution might not fit the subline is read as text, which reports it.
    std::string refs = "set n 1";
    while (refs.size() < 400) refs += " + $a";
    ScriptHolder s;
    ASSERT_EQ(load_text(dir, "script s\n" + refs + "\n", s.get(), "s"), 0);
    EXPECT_FALSE(s->kept.lines[0].kept);
}

// A kept line whose references give anything but an integer that was not typed, or whose
// set names a variable that holds no integer, is substituted and read as text.
TEST_F(KeptTest, ValuesThatAreNoUntypedIntegerTakeTheTextReading) {
    const char* data =
        "script s\n"
        "set a $word\n"                      // a string: its words could be any
        "set i $i + 1\n"                     // a string variable takes a string step
        "set s 1 + 2\n"
        "set j $spaced + 1\n"
        "if issame $spaced \"x y\" set k 1\n"  // never kept, for the quote
        "if issame $typed 7 set typed_seen $typed\n"
        "set t type int $typed + 1\n"
        "set u $undefined + 1\n"
        "set v $HOME_FOR_TEST + 1\n"         // imported from the environment as a string
        "set e $empty + 1\n"
        "set newvar 3 + 4\n";                // no variable yet: the words joined as a string
    test_set_env("HOME_FOR_TEST", "7");
    EXPECT_EQ(expect_same(data, [] {
        set_string("word", "one two");
        set_string("i", "x");
        set_string("s", "x");
        set_int("j", 1);
        set_string("spaced", "x y");
        set_int("typed", 7, true);
        set_string("empty", "");
    }), 10);  // every line but the one with the quote
    test_unset_env("HOME_FOR_TEST");
    EXPECT_EQ(shown("a"), "str:one");
    EXPECT_EQ(shown("i"), "str:x1");
    EXPECT_EQ(shown("s"), "str:12");
    EXPECT_TRUE(variable("t")->typed);
    EXPECT_EQ(shown("t"), "int:8");
    EXPECT_EQ(shown("newvar"), "str:34");
}

// The kept commands do what the text reading does at the edges: 16-bit wrapping, the
// text of negative numbers, issame's letter case and its whole words, the first label of a
// name in any letter case, and set's name as written.
TEST_F(KeptTest, KeptCommandsMatchTheTextReadingAtTheEdges) {
    const char* data =
        "script s\n"
        "set big type int 32767 + 1\n"
        "set small $big - 1 - 32767\n"
        "if issame $big -32768 set seen_negative type int 1\n"
        "if issame -32768 $big if not issame $small 1 set seen_small type int 1\n"
        "if issame abc ABC set seen_case type int 1\n"
        "if issame 5 05 set seen_zero type int 1\n"
        "if not issame $small $small set never type int 1\n"
        "set Count type int 1\n"
        "set COUNT $count + 1\n"
        "set count 5x + 2y - 3\n"
        "set long_name_that_goes_beyond_the_stored_length_of_a_name_in_the_variable_list_abc type int 1\n"
        "set long_name_that_goes_beyond_the_stored_length_of_a_name_in_the_variable_list_abd 2\n"
        "goto End\n"
        "set never_after type int 1\n"
        ":END\n"
        "set went type int 1\n";
    EXPECT_EQ(expect_same(data), 16);  // every line
    EXPECT_EQ(shown("big"), "int:-32768");
    EXPECT_EQ(shown("small"), "str:-32768");  // a new variable: its words as a string
    EXPECT_EQ(shown("seen_negative"), "int:1");
    EXPECT_EQ(shown("seen_small"), "int:1");
    EXPECT_EQ(shown("seen_case"), "int:1");
    EXPECT_EQ(variable("seen_zero"), nullptr);
    EXPECT_EQ(variable("never"), nullptr);
    EXPECT_EQ(variable("never_after"), nullptr);
    EXPECT_EQ(shown("went"), "int:1");
}

// The line index knows every line's start and first command, with or without labels.
TEST_F(KeptTest, LineIndexHoldsEveryLineWithOrWithoutLabels) {
    for (const char* data :
         {"script s\nset a 1\nif issame a a set b 2\n", "script s\n: top\nset a 1\n:Next\ngoto top\n"}) {
        SCOPED_TRACE(data);
        ScriptHolder s;
        ASSERT_EQ(load_text(dir, data, s.get(), "s"), 0);
        ASSERT_TRUE(s->line_index.lines);
        std::vector<std::string> lines = stored_lines(s.get());
        for (s->current_line = 0; s->current_line < s->line_count; ++s->current_line) {
            const std::string& line = lines[static_cast<std::size_t>(s->current_line)];
            std::vector<char> text(line.begin(), line.end());
            text.push_back('\0');
            int16_t expected = line[0] == ':' ? LINE_IS_LABEL : lookup_word(text.data(), script_commands);
            EXPECT_EQ(first_command(s.get()), expected) << line;
            EXPECT_EQ(script_line(s.get()), line);
        }
        reset_line_index(&s->line_index);
        s->current_line = 0;
        EXPECT_EQ(first_command(s.get()), COMMAND_NOT_INDEXED);
        EXPECT_EQ(script_line(s.get()), lines[0]);
    }
}
