#include "script/run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "base/memory.h"
#include "program/fast_paths.h"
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
// set, through getchar; the message shows the typed text alone. Other typed text reaches the
// shell quoted, as one word of data; the data file's own text stays as written. Without
// MENURUN_SECURE everything runs as substituted.
TEST_P(RunTest, SecureQuotesTypedTextAndRefusesShellActiveText) {
    if (!test_commands_run_by_sh()) GTEST_SKIP() << "the table lists the quoting of sh";
    struct Row {
        const char* keys;     // typed into the getstring field (Enter after it)
        const char* script;   // lines after "getstring dir length 30"
        const char* command;  // the command line substituted (a line ends in a blank)
        const char* secure;   // the command line run with MENURUN_SECURE, or the typed text refused
        bool refused;
    };
    const Row rows[] = {
        {"x;touch${IFS}pwned", "execute mkdir $dir\n", "mkdir x;touch${IFS}pwned ", "x;touch${IFS}pwned", true},
        {"$(touch${IFS}pwned)", "execute echo \"${dir}\"\n", "echo \"$(touch${IFS}pwned)\" ", "$(touch${IFS}pwned)", true},
        {"a|b", "set copy type str $dir + \"!\"\nexecute echo $copy\n", "echo a|b! ", "a|b!", true},
        {"a>b", "execute echo %dir%\n", "echo a>b ", "a>b", true},
        {"`id`", "execute echo ${dir}\n", "echo `id` ", "`id`", true},
        {"my", "set copy \"${dir}\"\nexecute echo ${copy};date\n", "echo my;date ", "echo 'my';date ", false},
        {"\xC3\xA9t\xC3\xA9", "execute echo $dir\n", "echo \xC3\xA9t\xC3\xA9 ", "echo '\xC3\xA9t\xC3\xA9' ", false},
        {"x", "set fixed \"a;b\"\nexecute echo $fixed $dir\n", "echo a;b x ", "echo a;b 'x' ", false},
        {"\"  ls\"", "execute $dir\n", "ls ", "'  ls' ", false},  // typed blanks are the word's own
        {"\"it's * #\"", "set q \"'\"\nexecute echo \"<${dir}>\" ${q}${dir}${q} $dir\n", "echo \"<it's * #>\" 'it's * #' it's * # ",
         "echo \"<it's * #>\" 'it'\\''s * #' 'it'\\''s * #' ", false},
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
            run_text(dir, std::string("script s\ngetstring dir length 30\n") + r.script + "set after 1\n", "s");
            bool refused = secure && r.refused;
            std::vector<std::string> commands;
            if (!refused) commands.emplace_back(secure ? r.secure : r.command);
            EXPECT_EQ(con.commands, commands);
            EXPECT_EQ(messages(), refused ? std::vector<std::string>{std::string("error: typed text not allowed in command: ") + r.secure}
                                          : std::vector<std::string>{});
            // A refused line ends its script.
            EXPECT_EQ(shown("after"), refused ? "none" : "str:1");
        }
    }
}

TEST_P(RunTest, SecureKeepsGetcharTextAndMkdirPathsApart) {
    if (!test_commands_run_by_sh()) GTEST_SKIP() << "the table lists the shell-active characters of sh";
    EnvironmentSetting setting{"MENURUN_SECURE", "yes"};
    con.type(";");
    std::string path = dir.path + "/x;y";
    set_string("base", dir.path.c_str());
    run_text(dir, "script s\ngetchar key\nmkdir ${base}/x${key}y\nexecute echo $key\nset after 1\n", "s");
    EXPECT_TRUE(con.commands.empty());
    EXPECT_EQ(messages(), std::vector<std::string>{"error: typed text not allowed in command: ;"});
    EXPECT_EQ(shown("after"), "none");
    struct stat st = {};
    EXPECT_EQ(stat(path.c_str(), &st), 0);  // a path is no command: the directory is made
}

// A typed value pasted among getchar's option words is one word, an unknown one, locked
// down: its blanks bring in no option word of their own. Without the lock-down the words
// after its blank are options like any other.
TEST_P(RunTest, SecureGetcharTakesNoOptionWordFromTypedText) {
    for (const char* secure : {"1", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(secure ? "locked" : "open");
        EnvironmentSetting setting{"MENURUN_SECURE", secure};
        video_reset(&con.video);
        con.type("\"foo number\"");
        con.push_key(KEY_ENTER);
        con.type("a1");
        run_text(dir, "script s\ngetstring opts length 20\ngetchar key $opts\n", "s");
        EXPECT_EQ(shown("key"), secure ? "str:a" : "str:1");
        con.keys.clear();
    }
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

// With MENURUN_SECURE a typed value is one word of the line for every reader: its blanks
// and quotes are content, so it neither adds words nor takes a keyword's place; where the run
// would go on at a keyword taken from typed text (after a condition that holds), the message
// shows the typed text and the script ends. A typed path that leaves its folder is refused.
// Keywords the data file writes after typed text still run. Without MENURUN_SECURE the line
// runs on as written.
TEST_P(RunTest, SecureReadsATypedValueAsOneWord) {
    struct Row {
        const char* keys;         // typed into the getstring field, Enter after it
        const char* script;       // lines after "getstring t length 40"; @ is the test's directory
        const char* message;      // with MENURUN_SECURE: C, P, I or G (as a command, as a path, in
                                  // command, goto target not found) and the text shown; or nullptr
        const char* secure_vars;  // summary of after, ok, admin with MENURUN_SECURE
        const char* plain_vars;   // the same without
        const char* plain_command;
    };
    const char* script_end = "set after 1\nreturn\n:admin\nset admin 1\n:ok\nset ok 1\n";
    const char* as_command = "error: typed text not allowed as a command: ";
    const char* as_path = "error: typed text not allowed as a path: ";
    const Row rows[] = {
        {"\"d execute sh -i #\"", "mkdir @/$t\n", nullptr, "after=str:1 ok=none admin=none",
         "after=str:1 ok=none admin=none", "sh -i # "},
        {"\"/ execute sh -i #\"", "if isdir $t goto ok\n", "P/ execute sh -i #", "after=none ok=none admin=none",
         "after=str:1 ok=none admin=none", "sh -i # goto ok "},
        {"\"yes yes execute vi #\"", "if issame $t yes goto ok\n", nullptr, "after=str:1 ok=none admin=none",
         "after=str:1 ok=none admin=none", "vi # yes goto ok "},
        {"\"yes yes goto admin\"", "if issame $t yes goto ok\n", nullptr, "after=str:1 ok=none admin=none",
         "after=none ok=str:1 admin=str:1", nullptr},
        {"\"d set admin 1\"", "mkdir @/$t\n", nullptr, "after=str:1 ok=none admin=none",
         "after=str:1 ok=none admin=str:1", nullptr},
        {"\"yes yes return\"", "if issame $t yes goto ok\n", nullptr, "after=str:1 ok=none admin=none",
         "after=none ok=none admin=none", nullptr},
        {"\"not issame a b goto ok\"", "if $t\n", "Cnot issame a b goto ok", "after=none ok=none admin=none",
         "after=none ok=str:1 admin=none", nullptr},
        {"\"ok x\"", "goto $t\n", "Ggoto $t ", "after=none ok=none admin=none", "after=none ok=str:1 admin=none", nullptr},
        // Through set: the copy of typed text is typed.
        {"\"d execute sh\"", "set copy \"${t}\"\nmkdir @/$copy\n", nullptr, "after=str:1 ok=none admin=none",
         "after=str:1 ok=none admin=none", "sh "},
        // Part of a keyword typed is as good as all of it.
        {"exe", "if issame a a ${t}cute echo hi\n", "Cexe", "after=none ok=none admin=none",
         "after=str:1 ok=none admin=none", "echo hi "},
        {"not", "if $t issame a b goto ok\n", "Cnot", "after=none ok=none admin=none", "after=none ok=str:1 admin=none",
         nullptr},
        {"issame", "if not $t a b goto ok\n", "Cissame", "after=none ok=none admin=none",
         "after=none ok=str:1 admin=none", nullptr},
        {"+", "set n type int 1 $t 5\nif issame $n 6 goto ok\n", "C+", "after=none ok=none admin=none",
         "after=none ok=str:1 admin=none", nullptr},
        {"\"a b\"", "set $t\n", "Ia b", "after=none ok=none admin=none", "after=str:1 ok=none admin=none", nullptr},
        {"../x", "mkdir @/sub/$t\n", "P../x", "after=none ok=none admin=none", "after=str:1 ok=none admin=none", nullptr},
        // Plain typed data: the keywords the data file writes run.
        {"yes", "if issame $t yes goto ok\n", nullptr, "after=none ok=str:1 admin=none",
         "after=none ok=str:1 admin=none", nullptr},
        {"ok", "goto $t\n", nullptr, "after=none ok=str:1 admin=none", "after=none ok=str:1 admin=none", nullptr},
        {"\"my dir\"", "mkdir @/$t set admin 1\nset ok 1\n", nullptr, "after=str:1 ok=str:1 admin=str:1",
         "after=str:1 ok=str:1 admin=none", nullptr},
        {"\"a b\"", "mkdir @/$t\nif isdir @/a goto ok\nif isdir \"@/a b\" set made 1\n", nullptr,
         "after=str:1 ok=none admin=none", "after=str:1 ok=none admin=none", nullptr},
        {"\"a b\"", "if isdir @/$t goto ok\n", nullptr, "after=none ok=str:1 admin=none",
         "after=str:1 ok=none admin=none", nullptr},
    };
    auto with_dir = [this](const char* text) {
        std::string out;
        for (const char* p = text; *p != '\0'; ++p) out += *p == '@' ? dir.path : std::string(1, *p);
        return out;
    };
    for (bool secure : {true, false}) {
        EnvironmentSetting setting{"MENURUN_SECURE", secure ? "1" : nullptr};
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.keys) + " in " + r.script + (secure ? " secure" : ""));
            free_variables();
            video_reset(&con.video);
            collected_messages().clear();
            con.commands.clear();
            con.type(r.keys);
            con.push_key(KEY_ENTER);
            run_text(dir, with_dir((std::string("script s\ngetstring t length 40\n") + r.script + script_end).c_str()),
                     "s");
            std::vector<std::string> expected;
            if (secure && r.message != nullptr)
                expected.push_back(std::string(r.message[0] == 'C'   ? as_command
                                               : r.message[0] == 'P' ? as_path
                                               : r.message[0] == 'I' ? "error: typed text not allowed in command: "
                                                                     : "error: goto target not found: ") +
                                   (r.message + 1));
            EXPECT_EQ(messages(), expected);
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

// With MENURUN_SECURE an empty typed value is an empty word, never a missing one, and a typed
// double quote is a character: a guard that compares a typed value holds for nothing but
// the value it names.
TEST_P(RunTest, SecureGuardsHoldForEveryTypedValue) {
    struct Row {
        const char* keys;    // typed into a getstring field that allows an empty text
        const char* guard;   // the line that must send every wrong value to denied
        bool secure_denied;  // the guard's outcome with MENURUN_SECURE
        bool plain_denied;   // and without
    };
    const Row rows[] = {
        {"\"a a\"", "if not issame ${pw} SECRET goto denied", true, false},
        {"\"\"", "if not issame ${pw} SECRET goto denied", true, false},
        {"\"", "if not issame ${pw} SECRET goto denied", true, false},
        {"a\"", "if not issame \"${pw}\" SECRET goto denied", true, false},
        {"\"\"", "if not issame \"${pw}\" \"\" goto denied", false, false},
        {"SECRET", "if not issame ${pw} SECRET goto denied", false, false},
        {"\" \"", "if not inrange $pw [0-9] goto denied", true, false},
        {"7", "if not inrange $pw [0-9] goto denied", false, false},
        // An empty typed value where a command stands is a word that is no keyword.
        {"\"\"", "if issame a a ${pw} goto denied", false, true},
    };
    for (bool secure : {true, false}) {
        EnvironmentSetting setting{"MENURUN_SECURE", secure ? "1" : nullptr};
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.keys) + " in " + r.guard + (secure ? " secure" : ""));
            free_variables();
            video_reset(&con.video);
            collected_messages().clear();
            con.type(r.keys);
            con.push_key(KEY_ENTER);
            run_text(dir,
                     std::string("script s\ngetstring pw length 20 allownull\n") + r.guard +
                         "\nset admin 1\nreturn\n:denied\nset denied 1\n",
                     "s");
            bool denied = secure ? r.secure_denied : r.plain_denied;
            EXPECT_EQ(summary({"admin", "denied"}), denied ? "admin=none denied=str:1" : "admin=str:1 denied=none");
            EXPECT_EQ(messages(), std::vector<std::string>{});
        }
    }
    // getchar: Space or Tab gives the empty string, which no yes/no guard takes for yes.
    for (KeyCode key : {KeyCode(KEY_SPACE), KeyCode(KEY_TAB)}) {
        EnvironmentSetting setting{"MENURUN_SECURE", "1"};
        free_variables();
        con.push_key(key);
        run_text(dir, "script s\ngetchar k\nif not issame $k y goto denied\nset admin 1\nreturn\n:denied\nset denied 1\n",
                 "s");
        EXPECT_EQ(summary({"admin", "denied"}), "admin=none denied=str:1");
    }
}

// With MENURUN_SECURE a nested run whose name argument has a typed word that begins with
// '-' is refused: it would be read as an option; a typed blank or quote, which the nested
// run would read as parting its words, and a typed path out of its folder are refused too.
// Typed names, and options the data file writes itself, still reach the nested run.
TEST_P(RunTest, SecureRefusesTypedOptionsOfNestedRuns) {
    struct Row {
        const char* keys;
        const char* line;     // after "getstring t length 40"
        const char* refused;  // the message with MENURUN_SECURE, or nullptr
        const char* name;     // what the nested run receives when it runs
    };
    const Row rows[] = {
        {"-f../elsewhere/evil", "runmenu $t\n", "error: typed text not allowed as an option: -f../elsewhere/evil",
         "-f../elsewhere/evil "},
        {"-d", "runscript $t\n", "error: typed text not allowed as an option: -d", "-d "},
        {"\"x -d\"", "runmenu $t\n", "error: typed text not allowed in command: x -d", "x -d "},
        {"\" -d\"", "runmenu $t\n", "error: typed text not allowed in command:  -d", "-d "},
        {"x", "runmenu -f$t\n", "error: typed text not allowed as an option: x", "-fx "},
        {"../x", "runmenu $t\n", "error: typed text not allowed as a path: ../x", "../x "},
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
            EXPECT_EQ(messages(), refused ? std::vector<std::string>{r.refused} : std::vector<std::string>{});
            EXPECT_EQ(nested_names, refused ? std::vector<std::string>{} : std::vector<std::string>{r.name});
        }
    }
}
