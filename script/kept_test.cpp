#include "script/kept.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lex/fast_paths.h"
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
        for (Variable* v = variable_list.get(); v; v = v->next.get()) {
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
        for (int16_t k = 0; s->kept.lines && k < s->line_count; ++k) n += s->kept.lines[static_cast<std::size_t>(k)].kept;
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

// The loop and its outcome.
TEST_F(KeptTest, CountingLoopRunsFromItsKeptLines) {
    const char* data =
        "script s\n"
        "set n type int 0\n"
        ":loop\n"
        "set n $n + 1\n"
        "SET total $total + ${n} - 1 + %n%\n"
        "if not issame $n 30 goto LOOP\n"
        "set after $n\n";
    // every line but none
    EXPECT_EQ(expect_same(data, [] { set_int("total", 5); }), 6);
    EXPECT_EQ(shown("n"), "int:30");
    EXPECT_EQ(shown("total"), "int:" + std::to_string(5 + 30 * 31 - 30));
    EXPECT_EQ(shown("after"), "str:30");  // a new variable takes a string
}

TEST_F(KeptTest, Debug) {
    const char* text =
        "script s\n"
        "set n type int 0\n"
        ":Loop\n"
        "set n $n + 1\n"
        "if not issame $n 3 goto loop\n"
        "goto END\n"
        ":end\n"
        "set after yes\n"
        ":end set never 1\n";
    expect_same(text);
}
