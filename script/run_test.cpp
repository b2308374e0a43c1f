#include "script/run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "lex/fast_paths.h"
#include "platform/memory.h"
#include "script/test_support.h"

using namespace script_test;

// The runs that a data file of tests/lang cannot show (an allocation that fails, the
// environment, a value's typed mark, what the store holds), each with the fast paths on and
// with them off: both must give the same.
namespace {

struct RunTest : ::testing::TestWithParam<bool>, ScriptFixture {
    void SetUp() override { fast_paths = GetParam() ? FastPaths{} : plain_paths(); }
    void TearDown() override { fast_paths = FastPaths{}; }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(BothPaths, RunTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "FastPaths" : "PlainPaths");
                         });

// Without a return variable and without a name header word the returned value is stored
// nowhere: no variable is made.
TEST_P(RunTest, ReturnWithoutReturnVariableStoresNothing) {
    EXPECT_EQ(run_text(dir, "script s\nreturn 12\nset after 1\n", "s"), 0);
    EXPECT_EQ(first_variable(), nullptr);
}

TEST_P(RunTest, NoMemoryForTheSublineRunsNothing) {
    ScriptHolder s;
    ASSERT_EQ(load_text(dir, "script s\nset a 1\n", s.get(), "s"), 0);
    mem_fail_nth(1);
    EXPECT_EQ(run_script(s.get()), -1);
    mem_reset_hooks();
    EXPECT_EQ(shown("a"), "none");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "error: not enough memory for subline");
}

// With MENURUN_SECURE, typed text that holds a character active for the shell keeps the
// command from running, wherever it was pasted: directly, inside double quotes, through a
// set, through getchar. Plain typed text, text of the data file and mkdir paths still run;
// without MENURUN_SECURE everything runs.
TEST_P(RunTest, SecureRefusesCommandsThatPasteShellActiveTypedText) {
    struct Row {
        const char* keys;     // typed into the getstring field (Enter after it)
        const char* script;   // lines after "getstring dir length 30"
        const char* command;  // the command line substituted (a line ends in a blank)
        bool refused;
    };
    const Row rows[] = {
        {"x;touch${IFS}pwned", "execute mkdir $dir\n", "mkdir x;touch${IFS}pwned ", true},
        {"$(touch${IFS}pwned)", "execute echo \"${dir}\"\n", "echo \"$(touch${IFS}pwned)\" ", true},
        {"a|b", "set copy type str $dir + \"!\"\nexecute echo $copy\n", "echo a|b! ", true},
        {"a>b", "execute echo %dir%\n", "echo a>b ", true},
        {"`id`", "execute echo ${dir}\n", "echo `id` ", true},
        {"my", "set copy \"${dir}\"\nexecute echo ${copy};date\n", "echo my;date ", false},
        {"\x82t\x82", "execute echo $dir\n", "echo \xC3\xA9t\xC3\xA9 ", false},  // é as UTF-8
        {"x", "set fixed \"a;b\"\nexecute echo $fixed $dir\n", "echo a;b x ", false},
    };
    ForcedLocale utf8{true};
    for (bool secure : {true, false}) {
        EnvironmentSetting setting{"MENURUN_SECURE", secure ? "1" : nullptr};
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.keys) + (secure ? " secure" : ""));
            free_variables();
            video_reset(&con.video);  // the field starts from what the screen shows
            collected_messages().clear();
            con.commands.clear();
            con.type(r.keys);
            con.push_key(KEY_ENTER);
            run_text(dir, std::string("script s\ngetstring dir length 30\n") + r.script, "s");
            bool refused = secure && r.refused;
            EXPECT_EQ(con.commands, refused ? std::vector<std::string>{} : std::vector<std::string>{r.command});
            EXPECT_EQ(messages(), refused ? std::vector<std::string>{std::string("error: typed text not allowed in command: ") + r.command}
                                          : std::vector<std::string>{});
        }
    }
}

TEST_P(RunTest, SecureKeepsGetcharTextAndMkdirPathsApart) {
    EnvironmentSetting setting{"MENURUN_SECURE", "yes"};
    con.type(";");
    std::string path = dir.path + "/x;y";
    set_string("base", dir.path.c_str());
    run_text(dir, "script s\ngetchar key\nexecute echo $key\nmkdir ${base}/x${key}y\n", "s");
    EXPECT_TRUE(con.commands.empty());
    EXPECT_EQ(messages(), std::vector<std::string>{"error: typed text not allowed in command: echo ; "});
    struct stat st = {};
    EXPECT_EQ(stat(path.c_str(), &st), 0);  // a path is no command: the directory is made
}

TEST_P(RunTest, SecureIsOffForEmptyAndZero) {
    for (const char* value : {"", "0"}) {
        SCOPED_TRACE(value);
        EnvironmentSetting setting{"MENURUN_SECURE", value};
        con.commands.clear();
        video_reset(&con.video);
        con.type("a;b");
        con.push_key(KEY_ENTER);
        run_text(dir, "script s\ngetstring dir length 9\nexecute echo $dir\n", "s");
        EXPECT_EQ(con.commands, std::vector<std::string>{"echo a;b "});
    }
}

// A typed value handed back through return stays typed for the menu that receives it.
TEST_P(RunTest, ReturnOfTypedTextStaysTyped) {
    set_string("result", "");
    con.type("a;b");
    con.push_key(KEY_ENTER);
    EXPECT_EQ(run_text(dir, "script s\ngetstring dir length 9\nreturn $dir\n", "s result"), 0);
    ASSERT_NE(variable("result"), nullptr);
    EXPECT_EQ(shown("result"), "str:a;b");
    EXPECT_TRUE(variable("result")->typed);
    set_string("result", "");
    EXPECT_EQ(run_text(dir, "script s\nreturn x;y\n", "s result"), 0);
    EXPECT_FALSE(variable("result")->typed);
}

