#include "menu/actions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/memory.h"
#include "menu/test_support.h"
#include "platform/test_console.h"
#include "program/run_state.h"
#include "screen/window.h"
#include "vars/test_variables.h"
#include "vars/variables.h"

using menu_test::item_at;
using menu_test::MenuHolder;
using menu_test::NestedRecorder;
using menu_test::OpenMenu;
using menu_test::parse_text;
using menu_test::nested_action;
using Messages = std::vector<std::string>;

namespace {

// The returned std::string copies the path before the local buffer goes away; a failed getcwd
// gives an empty string.
std::string current_directory() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

}  // namespace

TEST(ActivateItem, ExecuteRunsTheSubstitutedCommandAndRestoresTheDirectory) {
    InstalledConsole ic;
    MessageSink sink;
    TempDir elsewhere;
    set_string("target", "world");
    OpenMenu menu("item \"Say hello\" execute \"echo hello $target\"\n"
                  "item Stay return 1\n");
    ASSERT_TRUE(menu.opened);
    const std::string start = current_directory();
    std::string screen_during_command;
    int cursor_row = -1, cursor_col = -1;
    // Runs in the middle of activate_item, at the moment the command would execute, so it can
    // record a state that is gone again once the window reopens. The locals are captured by
    // reference and checked after the call.
    ic.con.on_command = [&](const char*, CommandMode mode) {
        EXPECT_EQ(mode, COMMAND_LINE);
        screen_during_command = ic.con.text(2, 10, 1, 14);
        cursor_row = ic.con.video.row;
        cursor_col = ic.con.video.col;
        EXPECT_EQ(chdir(elsewhere.path.c_str()), 0);  // as a cd in the command would
        return 3;
    };

    // The callback's status 3 does not become the result: the entry has no return word, so
    // activate_item gives 0.
    EXPECT_EQ(activate_item(menu.get(), menu.item(0)), 0);
    EXPECT_EQ(ic.con.commands, (std::vector<std::string>{"echo hello world"}));
    EXPECT_EQ(current_directory(), start);
    // The window was away while the command ran, with the cursor on the entry; it is back.
    EXPECT_EQ(screen_during_command, std::string(14, ' '));
    EXPECT_EQ(cursor_row, 3);
    EXPECT_EQ(cursor_col, 12);
    EXPECT_EQ(ic.con.text(3, 12, 1, 9), "Say hello");

    // The entry keeps its text: the next activation substitutes the new value.
    set_string("target", "again");
    EXPECT_EQ(activate_item(menu.get(), menu.item(0)), 0);
    EXPECT_EQ(ic.con.commands.back(), "echo hello again");
    EXPECT_TRUE(sink.messages().empty());
    free_variables();
}

// The command text sits in param and the number in retval, so one entry can carry both; the
// command runs first and the 1 is returned afterwards.
TEST(ActivateItem, ExecuteWithReturnEndsWithItsValue) {
    InstalledConsole ic;
    MessageSink sink;
    OpenMenu menu("item Run execute \"true\" return 1\nitem Other return 2\n");
    ASSERT_TRUE(menu.opened);
    EXPECT_EQ(activate_item(menu.get(), menu.item(0)), 1);
    EXPECT_EQ(ic.con.commands, (std::vector<std::string>{"true"}));
}

// A command line that does not fit or cannot be had never runs, cut or missing; with no
// descriptor left to hold the directory the command runs and the directory stays where the
// command left it.
TEST(ActivateItem, ExecuteRefusesWhatItCannotRunWhole) {
    InstalledConsole ic;
    TempDir elsewhere;
    const std::string start = current_directory();
    set_string("long", std::string(300, 'x').c_str());
    struct Row {
        const char* what;
        const char* command;
        long fail_nth;  // 1: the command buffer
        bool no_descriptors;
        bool runs;
        bool restored;
        Messages messages;
    };
    const Row rows[] = {
        {"too long", "echo $long", 0, false, false, true, {"error: command line too long: echo $long"}},
        {"no command buffer", "echo ok", 1, false, false, true, {"error: not enough memory for 'execute' command"}},
        {"no descriptor for the directory", "echo ok", 0, true, true, false, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        MessageSink sink;
        ic.con.commands.clear();
        ic.con.on_command = [&](const char*, CommandMode) {
            EXPECT_EQ(chdir(elsewhere.path.c_str()), 0);
            return 0;
        };
        OpenMenu menu(std::string("item Run execute \"") + r.command + "\"\nitem Other return 2\n");
        ASSERT_TRUE(menu.opened);
        // Where no descriptor limit can be lowered, the row cannot be shown.
        if (r.no_descriptors && !FewDescriptors::possible) continue;
        mem_fail_nth(r.fail_nth);
        if (r.no_descriptors) {
            FewDescriptors few(0);
            EXPECT_EQ(activate_item(menu.get(), menu.item(0)), 0);
        } else {
            EXPECT_EQ(activate_item(menu.get(), menu.item(0)), 0);
        }
        mem_reset_hooks();
        EXPECT_EQ(ic.con.commands.size(), r.runs ? 1u : 0u);
        EXPECT_EQ(current_directory() == start, r.restored);
        EXPECT_EQ(sink.messages(), r.messages);
        EXPECT_EQ(chdir(start.c_str()), 0);
    }
    free_variables();
}

// The directory comes back exactly however long its path, past any path buffer's size.
TEST(ActivateItem, ExecuteRestoresADirectoryOfAnyLength) {
    if (!test_paths_are_posix()) GTEST_SKIP() << "the system's paths stop at 260 characters";
    InstalledConsole ic;
    MessageSink sink;
    TempDir base, elsewhere;
    const std::string start = current_directory();
    std::string deep = base.path;
    for (int i = 0; i < 8; ++i) {
        deep += "/" + std::string(60, static_cast<char>('a' + i));
        ASSERT_EQ(test_make_dir(deep.c_str()), 0);
    }
    ASSERT_GT(deep.size(), 480u);
    ASSERT_EQ(chdir(deep.c_str()), 0);
    ic.con.on_command = [&](const char*, CommandMode) {
        EXPECT_EQ(chdir(elsewhere.path.c_str()), 0);
        return 0;
    };
    OpenMenu menu("item Run execute \"cd /\"\nitem Other return 2\n");
    ASSERT_TRUE(menu.opened);
    EXPECT_EQ(activate_item(menu.get(), menu.item(0)), 0);
    EXPECT_EQ(current_directory(), deep);
    EXPECT_TRUE(sink.messages().empty());
    ASSERT_EQ(chdir(start.c_str()), 0);
}

TEST(ActivateItem, MenuAndScriptRunNestedWithSubstitutedNames) {
    InstalledConsole ic;
    MessageSink sink;
    NestedRecorder recorder;
    set_string("which", "tools");
    OpenMenu menu("item Sub menu \"sub_$which extra\"\n"
                  "item Scr script \"install result\" return 4\n"
                  "item All execute \"echo $which\" menu \"m_${which}\" script s1\n");
    ASSERT_TRUE(menu.opened);
    nested_action() = [](char**) -> int16_t { return 5; };  // never the entry's result

    EXPECT_EQ(activate_item(menu.get(), menu.item(0)), 0);
    EXPECT_EQ(activate_item(menu.get(), menu.item(1)), 4);
    // With several action words the flags gather and param holds the last name.
    EXPECT_EQ(activate_item(menu.get(), menu.item(2)), 0);
    EXPECT_EQ(recorder.runs(), (std::vector<std::string>{"menu|sub_tools extra", "script|install result",
                                                      "menu|s1", "script|s1"}));
    // The execute action reads the same param as the other two, so the third entry runs "s1" as
    // its command and not "echo tools".
    EXPECT_EQ(ic.con.commands, (std::vector<std::string>{"s1"}));
    // The entry's own text is kept for the next substitution.
    EXPECT_STREQ(menu.item(0)->param.string_value.get(), "sub_$which extra");
    EXPECT_TRUE(sink.messages().empty());
    free_variables();
}

// The name buffer is the first allocation of the activation. When it fails, run_nested reports and
// returns, but activate_item goes on to the return value, hence 6 and no recorded run.
TEST(ActivateItem, NoMemoryForTheNameSkipsTheNestedRun) {
    struct Row {
        const char* action;
        const char* message;
    };
    const Row rows[] = {
        {"menu", "error: not enough memory for 'menu' command"},
        {"script", "error: not enough memory for 'script' command"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.action);
        InstalledConsole ic;
        MessageSink sink;
        NestedRecorder recorder;
        OpenMenu menu(std::string("item A ") + r.action + " other return 6\nitem B return 1\n");
        ASSERT_TRUE(menu.opened);
        mem_fail_nth(1);
        EXPECT_EQ(activate_item(menu.get(), menu.item(0)), 6);
        mem_reset_hooks();
        EXPECT_TRUE(recorder.runs().empty());
        EXPECT_EQ(sink.messages(), (Messages{r.message}));
    }
}

// A number after return is given back directly, while a word names a variable looked up at
// activation. Text yields its leading number, so "12 apples" gives 12 and "apples" gives 0; an
// unknown name gives -1. The last row has no return word and gives 0 whatever its nested run does.
TEST(ActivateItem, Results) {
    InstalledConsole ic;
    MessageSink sink;
    set_int("three", 3);
    set_int("negative", -2);
    set_string("text_number", "12 apples");
    set_string("text_word", "apples");
    struct Row {
        const char* words;
        int16_t result;
    };
    const Row rows[] = {
        {"return 3", 3},
        {"return 0", 0},
        {"return three", 3},
        {"return THREE", 3},
        {"return negative", -2},
        {"return text_number", 12},
        {"return text_word", 0},
        {"return undefined_anywhere", -1},
        {"menu nowhere", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.words);
        NestedRecorder recorder;
        OpenMenu menu(std::string("item A ") + r.words + "\nitem B return 1\n");
        ASSERT_TRUE(menu.opened);
        EXPECT_EQ(activate_item(menu.get(), menu.item(0)), r.result);
    }
    EXPECT_TRUE(sink.messages().empty());
    free_variables();
}

// The menu's execute entries refuse typed text as the script's execute command does, with
// the typed text alone in the message, and a refused entry yields nothing (its return value
// neither: the menu stays); a value of the data file holding the same characters still runs.
TEST(ActivateItem, SecureExecuteRefusesShellActiveTypedText) {
    if (!test_commands_run_by_sh()) GTEST_SKIP() << "the table lists the shell-active characters of sh";
    InstalledConsole ic;
    MessageSink sink;
    EnvironmentSetting secure{"MENURUN_SECURE", "1"};
    set_string("typed", "a;b", true);
    set_string("plain", "c;d");
    OpenMenu menu("item Typed execute \"echo $typed\" return 7\nitem Plain execute \"echo $plain\"\n");
    ASSERT_TRUE(menu.opened);
    EXPECT_EQ(activate_item(menu.get(), menu.item(0)), 0);
    EXPECT_EQ(activate_item(menu.get(), menu.item(1)), 0);
    EXPECT_EQ(ic.con.commands, (std::vector<std::string>{"echo c;d"}));
    EXPECT_EQ(sink.messages(), (Messages{"error: typed text not allowed in command: a;b"}));
    free_variables();
}

// An entry's menu or script action refuses a name whose typed word would be read as an
// option; a typed name, and an option the data file writes itself, still run.
TEST(ActivateItem, SecureRefusesTypedOptionsOfNestedRuns) {
    InstalledConsole ic;
    MessageSink sink;
    EnvironmentSetting secure{"MENURUN_SECURE", "1"};
    NestedRecorder recorder;
    for (const char* typed : {"-f../elsewhere/evil", "sub"}) {
        set_string("dest", typed, true);
        OpenMenu menu("item \"&Open\" menu $dest\nitem Run script \"-x $dest\"\n");
        ASSERT_TRUE(menu.opened);
        EXPECT_EQ(activate_item(menu.get(), menu.item(0)), 0);
        EXPECT_EQ(activate_item(menu.get(), menu.item(1)), 0);
    }
    EXPECT_EQ(sink.messages(), (Messages{"error: typed text not allowed as an option: -f../elsewhere/evil",
                                         "error: typed text not allowed as an option: -f../elsewhere/evil"}));
    EXPECT_EQ(recorder.runs(), (std::vector<std::string>{"menu|sub", "script|-x sub"}));
    free_variables();
}
