#include "script/run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/memory.h"
#include "script/test_support.h"

using namespace script_test;

namespace {

struct RunTest : ::testing::Test, ScriptFixture {};

}  // namespace

TEST_F(RunTest, ScriptWithoutLinesEndsAtOnce) {
    EXPECT_EQ(run_text(dir, "script s\n", "s"), 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(RunTest, RunsEveryLineAndEndsAfterTheLast) {
    set_int("result", 4);
    EXPECT_EQ(run_text(dir, "script s\nset a one\nset b two\n", "s result"), 0);
    EXPECT_EQ(shown("a"), "str:one");
    EXPECT_EQ(shown("b"), "str:two");
    EXPECT_EQ(shown("result"), "int:4");  // no return: the variable keeps its value
}

// Each pass over a line substitutes it afresh, so the counter line sees the new value.
TEST_F(RunTest, LinesAreSubstitutedWhenTheyBecomeCurrent) {
    const char* text =
        "script s\n"
        "set n type int 0\n"
        ":loop\n"
        "set n type int $n + 1\n"
        "set trace ${trace}$n\n"
        "if not issame $n 3 goto loop\n";
    EXPECT_EQ(run_text(dir, text, "s"), 0);
    EXPECT_EQ(shown("n"), "int:3");
    EXPECT_EQ(shown("trace"), "str:123");
}

// After substitution a variable can supply the keyword of a further command on the line.
TEST_F(RunTest, SeveralCommandsOnOneLineRunLeftToRight) {
    set_string("cmd", "set");
    const char* text =
        "script s\n"
        "if issame a A if not isdir /nonexistent/x set chained yes\n"
        "if issame a a $cmd from_variable 1\n"
        "if issame a a stray words set never 1\n";
    EXPECT_EQ(run_text(dir, text, "s"), 0);
    EXPECT_EQ(shown("chained"), "str:yes");
    EXPECT_EQ(shown("from_variable"), "str:1");
    EXPECT_EQ(shown("never"), "none");
    EXPECT_TRUE(messages().empty());
}

TEST_F(RunTest, LabelLinesDoNothingAndGotoGoesOnAfterTheLabel) {
    const char* text =
        "script s\n"
        ":top set never_top 1\n"
        "goto Second\n"
        "set skipped 1\n"
        ": second set never_label 1\n"
        "set after yes\n"
        ":second set never_duplicate 1\n";
    EXPECT_EQ(run_text(dir, text, "s"), 0);
    EXPECT_EQ(shown("never_top"), "none");
    EXPECT_EQ(shown("skipped"), "none");
    EXPECT_EQ(shown("never_label"), "none");
    EXPECT_EQ(shown("never_duplicate"), "none");
    EXPECT_EQ(shown("after"), "str:yes");
}

TEST_F(RunTest, GotoTargetFromAVariable) {
    set_string("where", "b");
    const char* text =
        "script s\n"
        "goto $where\n"
        ":a\n"
        "set went a\n"
        "return\n"
        ":b\n"
        "set went b\n";
    EXPECT_EQ(run_text(dir, text, "s"), 0);
    EXPECT_EQ(shown("went"), "str:b");
}

// A goto takes the label whose name is its word as a whole, in any letter case: a label
// that begins the word, that the word begins, or of the same length, is passed over; an
// empty word names a bare ":". The same with the line index and without.
TEST_F(RunTest, GotoMatchesTheWholeLabelName) {
    const char* text =
        "script s\n"
        "goto $where\n"
        ":lo\n"
        "set went lo\n"
        "return\n"
        ":loops\n"
        "set went loops\n"
        "return\n"
        ":LOOP\t\n"
        "set went loop\n"
        "return\n"
        ":  loox\n"
        "set went loox\n"
        "return\n"
        ":\n"
        "set went bare\n"
        "return\n";
    struct Case {
        const char* where;
        const char* went;
    };
    for (Case c : {Case{"loop", "str:loop"}, Case{"LOOPS", "str:loops"}, Case{"lo", "str:lo"},
                   Case{"loox", "str:loox"}, Case{"", "str:bare"}, Case{"loo", "none"}}) {
        for (bool indexed : {true, false}) {
            SCOPED_TRACE(std::string(c.where) + (indexed ? " indexed" : " walked"));
            free_variables();
            set_string("where", c.where);
            ScriptHolder s;
            ASSERT_EQ(load_text(dir, text, s.get(), "s"), 0);
            if (!indexed) s->line_index.reset();
            EXPECT_EQ(run_script(s.get()), 0);
            EXPECT_EQ(shown("went"), c.went);
        }
    }
}

TEST_F(RunTest, GotoMissingLabelEndsTheRun) {
    const char* text =
        "script s\n"
        "goto nowhere at all\n"
        "set after 1\n"
        ":nowhere_else\n";
    EXPECT_EQ(run_text(dir, text, "s"), 0);
    EXPECT_EQ(shown("after"), "none");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "error: goto target not found: nowhere at all ");
}

TEST_F(RunTest, ReturnReadsTheValueAsTheReturnVariableIsTyped) {
    struct Row {
        bool integer;
        const char* line;
        const char* stored;
    };
    const Row rows[] = {
        {true, "return 12", "int:12"},
        {true, "return", "int:0"},
        {true, "return -5", "int:0"},
        {true, "return 70000", "int:4464"},
        {true, "return 7x", "int:7"},
        {false, "return hello world", "str:hello"},
        {false, "return \"two words\" more", "str:two words"},
        {false, "return", "str:"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        if (r.integer) set_int("result", 99);
        else set_string("result", "old");
        EXPECT_EQ(run_text(dir, std::string("script s\n") + r.line + "\nset after 1\n", "s result"), 0);
        EXPECT_EQ(shown("result"), r.stored);
        EXPECT_EQ(shown("after"), "none");
    }
}

// The header word name redirects the value; the kind is still the invocation's variable's.
TEST_F(RunTest, ReturnIntoTheVariableOfTheNameHeaderWord) {
    set_int("result", 1);
    EXPECT_EQ(run_text(dir, "script s name other\nreturn 12\n", "s result"), 0);
    EXPECT_EQ(shown("other"), "int:12");
    EXPECT_EQ(shown("result"), "int:1");
}

// Without a return variable there is no kind: with a name header word the value is stored
// there as a string, without one nothing is stored; the run ends either way.
TEST_F(RunTest, ReturnWithoutReturnVariable) {
    EXPECT_EQ(run_text(dir, "script s name out\nreturn 12\nset after 1\n", "s"), 0);
    EXPECT_EQ(shown("out"), "str:12");
    EXPECT_EQ(shown("after"), "none");
    free_variables();
    EXPECT_EQ(run_text(dir, "script s\nreturn 12\nset after 1\n", "s"), 0);
    EXPECT_EQ(variable_list, nullptr);
}

TEST_F(RunTest, NoMemoryForTheSublineRunsNothing) {
    ScriptHolder s;
    ASSERT_EQ(load_text(dir, "script s\nset a 1\n", s.get(), "s"), 0);
    mem_fail_nth(1);
    EXPECT_EQ(run_script(s.get()), -1);
    mem_reset_hooks();
    EXPECT_EQ(shown("a"), "none");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "error: not enough memory for subline");
}

// A line that would not fit the subline after substitution is not run cut: it is reported
// and passed over.
TEST_F(RunTest, LineTooLongAfterSubstitutionIsNotRun) {
    set_string("long", std::string(300, 'x').c_str());
    const char* text =
        "script s\n"
        "set joined ${long}${long}\n"
        "set fits ${long}\n";
    EXPECT_EQ(run_text(dir, text, "s"), 0);
    EXPECT_EQ(shown("joined"), "none");
    EXPECT_EQ(shown("fits"), "str:" + std::string(300, 'x'));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "error: script line too long after substitution: set joined ${long}${long} ");
}

// A return variable's name longer than the record holds is cut where the store cuts it, so
// the value reaches the variable that the long name found.
TEST_F(RunTest, ReturnIntoAVariableWithALongName) {
    const std::string name(100, 'v');
    set_int(name.c_str(), 0);
    EXPECT_EQ(run_text(dir, "script s\nreturn 5\n", ("s " + name).c_str()), 0);
    EXPECT_EQ(variable_list->value.int_value, 5);
    EXPECT_EQ(variable_list->next, nullptr);
}

// With MENURUN_SECURE, typed text that holds a character active for the shell keeps the
// command from running, wherever it was pasted: directly, inside double quotes, through a
// set, through getchar. Plain typed text, text of the data file and mkdir paths still run;
// without MENURUN_SECURE everything runs.
TEST_F(RunTest, SecureRefusesCommandsThatPasteShellActiveTypedText) {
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

TEST_F(RunTest, SecureKeepsGetcharTextAndMkdirPathsApart) {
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

TEST_F(RunTest, SecureIsOffForEmptyAndZero) {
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
TEST_F(RunTest, ReturnOfTypedTextStaysTyped) {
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

// A script whose line index could not be had walks its store for lines and labels, with
// the same outcome: the first label of a name wins, in any letter case.
TEST_F(RunTest, WithoutItsLineIndexAScriptRunsTheSame) {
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
    for (bool indexed : {true, false}) {
        SCOPED_TRACE(indexed);
        free_variables();
        ScriptHolder s;
        ASSERT_EQ(load_text(dir, text, s.get(), "s"), 0);
        EXPECT_TRUE(s->line_index);
        if (!indexed) s->line_index.reset();
        EXPECT_EQ(run_script(s.get()), 0);
        EXPECT_EQ(shown("n"), "int:3");
        EXPECT_EQ(shown("after"), "str:yes");
        EXPECT_EQ(shown("never"), "none");
    }
}

namespace {

std::vector<std::string> nested_names;

int16_t record_nested(int16_t argc, char** argv) {
    if (argc == 2) nested_names.emplace_back(argv[1]);
    return 0;
}

// "name=shown" for each of the names, blank-separated.
std::string summary(std::initializer_list<const char*> names) {
    std::string text;
    for (const char* name : names) text += std::string(text.empty() ? "" : " ") + name + "=" + shown(name);
    return text;
}

}  // namespace

// With MENURUN_SECURE a line never takes a command keyword from typed text: where the run
// would go on at one (after mkdir's first word, after a condition that holds), the line
// ends with the message, and the next line runs. A word there that is no keyword ends the
// line silently as before, so typed names with blanks stay data; keywords the data file
// writes after typed text still run. Without MENURUN_SECURE the line runs on as written.
TEST_F(RunTest, SecureNeverTakesACommandKeywordFromTypedText) {
    struct Row {
        const char* keys;         // typed into the getstring field, Enter after it
        const char* script;       // lines after "getstring t length 40"; @ is the test's directory
        const char* refused;      // the substituted line shown with MENURUN_SECURE, or nullptr
        const char* secure_vars;  // summary of after, ok, admin with MENURUN_SECURE
        const char* plain_vars;   // the same without
        const char* plain_command;
    };
    const char* script_end = "set after 1\nreturn\n:admin\nset admin 1\n:ok\nset ok 1\n";
    const Row rows[] = {
        {"\"d execute sh -i #\"", "mkdir @/$t\n", "mkdir @/d execute sh -i # ", "after=str:1 ok=none admin=none",
         "after=str:1 ok=none admin=none", "sh -i # "},
        {"\"/ execute sh -i #\"", "if isdir $t goto ok\n", "if isdir / execute sh -i # goto ok ",
         "after=str:1 ok=none admin=none", "after=str:1 ok=none admin=none", "sh -i # goto ok "},
        {"\"yes yes execute vi #\"", "if issame $t yes goto ok\n", "if issame yes yes execute vi # yes goto ok ",
         "after=str:1 ok=none admin=none", "after=str:1 ok=none admin=none", "vi # yes goto ok "},
        {"\"yes yes goto admin\"", "if issame $t yes goto ok\n", "if issame yes yes goto admin yes goto ok ",
         "after=str:1 ok=none admin=none", "after=none ok=str:1 admin=str:1", nullptr},
        {"\"d set admin 1\"", "mkdir @/$t\n", "mkdir @/d set admin 1 ", "after=str:1 ok=none admin=none",
         "after=str:1 ok=none admin=str:1", nullptr},
        {"\"yes yes return\"", "if issame $t yes goto ok\n", "if issame yes yes return yes goto ok ",
         "after=str:1 ok=none admin=none", "after=none ok=none admin=none", nullptr},
        // Through set: the copy of typed text is typed.
        {"\"d execute sh\"", "set copy \"${t}\"\nmkdir @/$copy\n", "mkdir @/d execute sh ",
         "after=str:1 ok=none admin=none", "after=str:1 ok=none admin=none", "sh "},
        // Part of a keyword typed is as good as all of it.
        {"exe", "if issame a a ${t}cute echo hi\n", "if issame a a execute echo hi ", "after=str:1 ok=none admin=none",
         "after=str:1 ok=none admin=none", "echo hi "},
        // Plain typed data: the keywords the data file writes run.
        {"yes", "if issame $t yes goto ok\n", nullptr, "after=none ok=str:1 admin=none",
         "after=none ok=str:1 admin=none", nullptr},
        {"/", "if isdir $t goto ok\n", nullptr, "after=none ok=str:1 admin=none", "after=none ok=str:1 admin=none",
         nullptr},
        {"\"my dir\"", "mkdir @/$t set admin 1\nset ok 1\n", nullptr, "after=str:1 ok=str:1 admin=none",
         "after=str:1 ok=str:1 admin=none", nullptr},
        {"\"a b\"", "mkdir @/$t\nif isdir @/a goto ok\nif isdir \"@/a b\" set made 1\n", nullptr,
         "after=str:1 ok=none admin=none", "after=str:1 ok=none admin=none", nullptr},
    };
    auto with_dir = [this](const char* text) {
        std::string out;
        for (const char* p = text; *p != '\0'; ++p) out += *p == '@' ? dir.path : std::string(1, *p);
        return out;
    };
    for (bool secure : {true, false}) {
        EnvironmentSetting setting{"MENURUN_SECURE", secure ? "1" : nullptr};
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.keys) + (secure ? " secure" : ""));
            free_variables();
            video_reset(&con.video);
            collected_messages().clear();
            con.commands.clear();
            con.type(r.keys);
            con.push_key(KEY_ENTER);
            run_text(dir, with_dir((std::string("script s\ngetstring t length 40\n") + r.script + script_end).c_str()),
                     "s");
            const bool refused = secure && r.refused != nullptr;
            EXPECT_EQ(messages(), refused ? std::vector<std::string>{"error: typed text not allowed as a command: " +
                                                                     with_dir(r.refused)}
                                          : std::vector<std::string>{});
            EXPECT_EQ(summary({"after", "ok", "admin"}), secure ? r.secure_vars : r.plain_vars);
            std::vector<std::string> commands;
            if (!secure && r.plain_command) commands.emplace_back(r.plain_command);
            EXPECT_EQ(con.commands, commands);
        }
    }
    // The typed names with blanks were made as they were typed.
    struct stat st = {};
    EXPECT_EQ(stat((dir.path + "/my dir set admin 1").c_str(), &st), 0);
    EXPECT_EQ(stat((dir.path + "/a b").c_str(), &st), 0);
    EXPECT_EQ(stat((dir.path + "/d execute sh -i #").c_str(), &st), 0);
}

// With MENURUN_SECURE a nested run whose name argument has a typed word that begins with
// '-' is refused: it would be read as an option. Typed names, and options the data file
// writes itself, still reach the nested run.
TEST_F(RunTest, SecureRefusesTypedOptionsOfNestedRuns) {
    struct Row {
        const char* keys;
        const char* line;     // after "getstring t length 40"
        const char* refused;  // the name argument shown with MENURUN_SECURE, or nullptr
        const char* name;     // what the nested run receives when it runs
    };
    const Row rows[] = {
        {"-f../elsewhere/evil", "runmenu $t\n", "-f../elsewhere/evil ", "-f../elsewhere/evil "},
        {"-d", "runscript $t\n", "-d ", "-d "},
        {"\"x -d\"", "runmenu $t\n", "x -d ", "x -d "},
        {"\" -d\"", "runmenu $t\n", "-d ", "-d "},
        {"x", "runmenu -f$t\n", "-fx ", "-fx "},
        {"tools", "runmenu $t\n", nullptr, "tools "},
        {"tools", "runmenu -d $t\n", nullptr, "-d tools "},
        {"a-b", "runscript $t result\n", nullptr, "a-b result "},
    };
    run.nested_run = record_nested;
    for (bool secure : {true, false}) {
        EnvironmentSetting setting{"MENURUN_SECURE", secure ? "1" : nullptr};
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.keys) + (secure ? " secure" : ""));
            video_reset(&con.video);
            collected_messages().clear();
            nested_names.clear();
            con.type(r.keys);
            con.push_key(KEY_ENTER);
            run_text(dir, std::string("script s\ngetstring t length 40\n") + r.line, "s");
            const bool refused = secure && r.refused != nullptr;
            EXPECT_EQ(messages(), refused ? std::vector<std::string>{std::string("error: typed text not allowed as an option: ") +
                                                                     r.refused}
                                          : std::vector<std::string>{});
            EXPECT_EQ(nested_names, refused ? std::vector<std::string>{} : std::vector<std::string>{r.name});
        }
    }
}
