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

// Redirected, the dump's UTF-8 goes out as it is in a UTF-8 locale and as its code page's
// bytes in another; sys_printf's bytes never change.
TEST(SysPrintText, RedirectedTextGoesOutInTheLocale) {
    TempDir dir;
    {
        ForcedLocale utf8{true};
        EXPECT_EQ(standard_output_of(dir, [] { sys_print_text(STREAM_OUT, "TEXT: %s\n", "Caf\xC3\xA9 \xE2\x94\x80"); }),
                  "TEXT: Caf\xC3\xA9 \xE2\x94\x80\n");
    }
    ForcedLocale other{false};
    EXPECT_EQ(standard_output_of(dir, [] { sys_print_text(STREAM_OUT, "%s", "Caf\xC3\xA9 \xE2\x94\x80"); }),
              "Caf\x82 \xC4");
    EXPECT_EQ(standard_output_of(dir, [] { sys_printf(STREAM_OUT, "%s", "Caf\xC3\xA9"); }), "Caf\xC3\xA9");
}

// On the screen the dump is cells: the console gets the text itself, in every locale.
TEST(SysPrintText, TheScreenGetsTheText) {
    ForcedLocale other{false};
    InstalledConsole ic;
    sys_print_text(STREAM_OUT, "%s", "Caf\xC3\xA9");
    EXPECT_EQ(ic.con.stream_text[STREAM_OUT], "Caf\xC3\xA9");
}

// Paths and command lines go out as the UTF-8 text they are in a UTF-8 locale, and as their
// code page's bytes in any other, so an old data file's name reaches the file system as it
// came in.
TEST(SysCrossings, PathsAndCommandLinesGoOutInTheLocale) {
    TempDir dir;
    InstalledConsole ic;
    {
        ForcedLocale utf8{true};
        EXPECT_EQ(sys_mkdir((dir.path + "/a\xD0\x96").c_str()), 0);
        EXPECT_TRUE(exists(dir.path + "/a\xD0\x96"));
        EXPECT_EQ(sys_path_kind((dir.path + "/a\xD0\x96").c_str()), PATH_DIRECTORY);
        sys_run_command("echo \xC3\xA9\x1A", COMMAND_LINE);
    }
    {
        ForcedLocale other{false};
        EXPECT_EQ(sys_mkdir((dir.path + "/b\xC3\xA9").c_str()), 0);
        EXPECT_TRUE(exists(dir.path + "/b\x82"));
        EXPECT_EQ(sys_path_kind((dir.path + "/b\xC3\xA9").c_str()), PATH_DIRECTORY);
        sys_run_command("echo \xC3\xA9", COMMAND_LINE);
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
