#include "platform/system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/test_console.h"

namespace {

// What the calls wrote to standard output, with no console installed to show it.
template <class F>
std::string standard_output_of(const TempDir& dir, F calls) {
    std::string path = dir.path + "/out.txt";
    Console* previous = console();
    console_install(nullptr);
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    FILE* file = std::fopen(path.c_str(), "w");
    dup2(fileno(file), STDOUT_FILENO);
    calls();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::fclose(file);
    console_install(previous);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

}  // namespace

// The dump's text goes out as UTF-8 where standard output is not the screen; other output
// keeps its bytes; outside a UTF-8 locale nothing changes.
TEST(SysPrintText, RedirectedTextGoesOutInTheLocale) {
    TempDir dir;
    {
        ForcedLocale utf8{true};
        EXPECT_EQ(standard_output_of(dir, [] { sys_print_text(STREAM_OUT, "TEXT: %s\n", "Caf\x82 \xC4"); }),
                  "TEXT: Caf\xC3\xA9 \xE2\x94\x80\n");
        EXPECT_EQ(standard_output_of(dir, [] { sys_printf(STREAM_OUT, "%s", "Caf\x82"); }), "Caf\x82");
    }
    ForcedLocale other{false};
    EXPECT_EQ(standard_output_of(dir, [] { sys_print_text(STREAM_OUT, "%s", "Caf\x82"); }), "Caf\x82");
}

// On the screen the dump is cells: the console gets the code page bytes.
TEST(SysPrintText, TheScreenGetsTheCodes) {
    ForcedLocale utf8{true};
    InstalledConsole ic;
    sys_print_text(STREAM_OUT, "%s", "Caf\x82");
    EXPECT_EQ(ic.con.stream_text[STREAM_OUT], "Caf\x82");
}

TEST(SysCrossings, PathsAndCommandLinesGoOutInTheLocale) {
    TempDir dir;
    InstalledConsole ic;
    {
        ForcedLocale utf8{true};
        EXPECT_EQ(sys_mkdir((dir.path + "/a\x82").c_str()), 0);
        EXPECT_TRUE(exists(dir.path + "/a\xC3\xA9"));
        EXPECT_EQ(sys_path_kind((dir.path + "/a\x82").c_str()), PATH_DIRECTORY);
        EXPECT_EQ(sys_path_kind((dir.path + "/a\xC3\xA9").c_str()), PATH_DIRECTORY);  // UTF-8 already
        sys_run_command("echo \x82\x1A", COMMAND_LINE);
    }
    {
        ForcedLocale other{false};
        EXPECT_EQ(sys_mkdir((dir.path + "/b\x82").c_str()), 0);
        EXPECT_TRUE(exists(dir.path + "/b\x82"));
        EXPECT_EQ(sys_path_kind((dir.path + "/a\x82").c_str()), PATH_MISSING);
        sys_run_command("echo \x82", COMMAND_LINE);
    }
    EXPECT_EQ(ic.con.commands, (std::vector<std::string>{"echo \xC3\xA9\x1A", "echo \x82"}));
}

// A command's output on the memory console's screen: in a UTF-8 locale its characters, in
// another locale each byte as its glyph.
TEST(SysCrossings, CommandOutputShowsInTheLocale) {
    InstalledConsole ic;
    ic.con.exec_commands = true;
    {
        ForcedLocale utf8{true};
        EXPECT_EQ(sys_run_command("printf '\\320\\237\\342\\202\\254'", COMMAND_LINE), 0);
        EXPECT_EQ(video_cell_char(ic.con.cell(0, 0)), 0x041Fu);
        EXPECT_EQ(video_cell_char(ic.con.cell(0, 1)), 0x20ACu);
    }
    ForcedLocale other{false};
    ic.con.move_cursor(0, 1, 0);
    EXPECT_EQ(sys_run_command("printf '\\320\\237'", COMMAND_LINE), 0);
    EXPECT_EQ(ic.con.text(1, 0, 1, 2), "\xD0\x9F");
}
