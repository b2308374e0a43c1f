// The script sections of the shipped demo data file load without a message and do what
// the menus that call them expect.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_read.h"
#include "script/loader.h"
#include "script/run.h"
#include "script/test_support.h"

using namespace script_test;

namespace {

std::string demo_path() {
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../examples/demo.dat";
}

// Commands are recorded by the console, not run.
struct DemoTest : ::testing::Test, ScriptFixture {
    // Loads the section named by argument from the demo and runs it; -99 without the file.
    int16_t run_demo(const char* argument) {
        OwnedFile file(std::fopen(demo_path().c_str(), "r"));
        if (!file) return -99;
        ScriptHolder s;
        std::vector<char> name(argument, argument + std::strlen(argument) + 1);
        int16_t r = load_script(file.get(), s.get(), name.data());
        file.reset();
        if (r != 0) return r;
        return run_script(s.get());
    }
    std::vector<std::string>& commands = con.commands;
};

bool is_directory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

TEST_F(DemoTest, InstallCreatesTheDirectoryAndReturnsOne) {
    const std::string target = dir.path + "/d";
    if (target.size() > 30u) GTEST_SKIP() << "the temporary folder's path does not fit the 30-character field";
    set_int("result", 0);
    con.type((target + "\r").c_str());
    ASSERT_EQ(run_demo("install result"), 0);
    EXPECT_TRUE(messages().empty()) << messages()[0];
    EXPECT_TRUE(is_directory(target));
    EXPECT_EQ(shown("result"), "int:1");
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[1], "printf \"\\n  Created:  \"; ls -ld " + target + " ");

    // Run again: the directory is there already.
    commands.clear();
    set_int("result", 0);
    con.push_key(KEY_ENTER);  // the field shows the path typed before
    ASSERT_EQ(run_demo("install result"), 0);
    EXPECT_EQ(shown("result"), "int:1");
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[1], "printf \"\\n  %s is there already.\\n\" " + target + " ");
}

TEST_F(DemoTest, InstallReturnsZeroWhenTheDirectoryCannotBeMade) {
    const std::string file = dir.write("f", "x");
    const std::string target = file + "/d";
    if (target.size() > 30u) GTEST_SKIP() << "the temporary folder's path does not fit the 30-character field";
    set_int("result", 5);
    con.type((target + "\r").c_str());
    ASSERT_EQ(run_demo("install result"), 0);
    EXPECT_EQ(shown("result"), "int:0");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[1].rfind("printf \"\\n  Could not create %s.", 0), 0u) << commands[1];
}

TEST_F(DemoTest, InstallCancelledLeavesTheResult) {
    set_int("result", 0);
    con.push_key(KEY_ESC);
    ASSERT_EQ(run_demo("install result"), 0);
    EXPECT_EQ(shown("result"), "int:0");
    EXPECT_EQ(commands.size(), 1u);
}

TEST_F(DemoTest, KeysShowsGetcharAndTheSubstitutionForms) {
    con.type("1ab5");
    ASSERT_EQ(run_demo("keys"), 0);
    EXPECT_TRUE(messages().empty()) << messages()[0];
    EXPECT_EQ(con.stream_text[STREAM_OUT], "1ab5");  // refused keys are echoed too
    EXPECT_EQ(shown("initial"), "str:A");
    EXPECT_EQ(shown("digit"), "str:5");
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[2], "echo; echo \"  \\$name:\" A \"   \\${name}:\" A5x \"   %name%:\" 5 ");
    EXPECT_EQ(commands[3], "echo \"  Literal forms: \\$ $ % % \\$initial %digit%\" ");
}
