#include "driver/driver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/memory.h"
#include "platform/test_console.h"
#include "program/run_state.h"
#include "vars/variables.h"
#include "video/test_messages.h"

namespace {

const std::string BANNER = driver_messages[DRIVER_BANNER];

// Runs the driver in a fresh temporary directory holding the given data files, on a memory
// console, as the program's start or as a nested call.
class Driver : public ::testing::Test {
protected:
    void SetUp() override {
        dir = test_make_temp_dir();
        ASSERT_FALSE(dir.empty());
        old_dir = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        run = RunState{};
        run.nested_run = run_main;
        terminal.con.on_no_keys = [](MemoryConsole&) { return KEY_ESC; };
    }
    void TearDown() override {
        std::filesystem::current_path(old_dir);
        std::filesystem::remove_all(dir);
        free_variables();
        run = RunState{};
    }
    void write(const char* name, const char* text) { std::ofstream(name) << text; }
    int16_t start(std::vector<const char*> args) {
        storage.clear();
        for (const char* a : args) storage.emplace_back(a, a + std::strlen(a) + 1);
        pointers.clear();
        for (auto& s : storage) pointers.push_back(s.data());
        pointers.push_back(nullptr);
        return run_main(int16_t(args.size()), pointers.data());
    }
    std::string err() const { return terminal.con.stream_text[STREAM_ERR]; }
    std::string out() const { return terminal.con.stream_text[STREAM_OUT]; }

    InstalledConsole terminal;
    std::filesystem::path dir, old_dir;
    std::vector<std::vector<char>> storage;
    std::vector<char*> pointers;
};

TEST_F(Driver, UnknownOptionAtStartGoesToStandardError) {
    EXPECT_EQ(start({"menurun", "-x"}), 2);
    EXPECT_EQ(err(), "x in -x: unknown option.\n" + BANNER);
    terminal.con.stream_text[STREAM_ERR].clear();
    EXPECT_EQ(start({"menurun", "-dq"}), 2);
    EXPECT_EQ(err(), "q in -dq: unknown option.\n" + BANNER);
    EXPECT_EQ(terminal.con.row_text(10).substr(10, 5), "     ");  // no window drawn
}

TEST_F(Driver, MissingDataFileAtStart) {
    EXPECT_EQ(start({"menurun", "-f", "nosuchfile"}), 3);
    EXPECT_EQ(err(), "nosuchfile.dat: error: can not open menu file.\n" + BANNER);
}

TEST_F(Driver, DataFileNames) {
    struct Row { std::vector<const char*> args; const char* path; };
    const Row rows[] = {
        {{"D:\\BIN\\INSTALL.EXE"}, "INSTALL.dat"},
        {{"/usr/local/bin/menurun"}, "menurun.dat"},
        {{"./setup.sh"}, "setup.dat"},
        {{".hidden"}, ".hidden.dat"},
        {{"menurun", "-f", "other"}, "other.dat"},
        {{"menurun", "-fother"}, "other.dat"},
        {{"menurun", "-f", "other.cfg"}, "other.cfg"},
        {{"menurun", "-df", "../menus/setup", "main"}, "../menus/setup.dat"},
        {{"menurun", "-f"}, "menurun.dat"},  // a trailing -f names nothing
        {{"menurun", "-fa", "-fb"}, "b.dat"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        EXPECT_EQ(start(r.args), 3);
        EXPECT_STREQ(run.data_file_path, r.path);
    }
    EXPECT_EQ(run.debug_dump, 1);  // set by -df and never reset
}

TEST_F(Driver, PathThatDoesNotFitIsRefusedNotCut) {
    // 200 + 1 + 54 characters and ".dat" just fit the 260-byte buffer.
    std::string fits = std::string(200, 'a') + "/" + std::string(54, 'b');
    std::filesystem::create_directory(std::string(200, 'a'));
    write((fits + ".dat").c_str(), "menu main\nitem One return 1\n");
    EXPECT_EQ(start({"menurun", "-f", fits.c_str()}), 1);
    std::string too_long = fits + "b";
    write((too_long + ".da").c_str(), "menu main\nitem One return 1\n");  // what a cut would open
    EXPECT_EQ(start({"menurun", "-f", too_long.c_str()}), 3);
    EXPECT_EQ(start({std::string(300, 'p').c_str()}), 3);
}

// A program name just too long for ".dat" is refused without reading past its terminator.
TEST_F(Driver, LongProgramNameIsReadOnlyToItsEnd) {
    for (std::size_t length : {256u, 257u, 258u}) {
        SCOPED_TRACE(length);
        run = RunState{};
        std::vector<char> program(length, 'p');
        program.push_back('\0');
        program.push_back('Q');  // what lies beyond the name must not be copied
        program.push_back('Q');
        program.push_back('\0');
        char* argv[] = {program.data(), nullptr};
        EXPECT_EQ(run_main(1, argv), 3);
        EXPECT_EQ(std::string(run.data_file_path), std::string(length, 'p'));
        EXPECT_EQ(std::count(std::begin(run.data_file_path), std::end(run.data_file_path), 'Q'), 0);
    }
}

TEST_F(Driver, RunsFirstOrNamedMenuAndReturnsItsResult) {
    write("menurun.dat",
          "menu first\nitem Seven return 7\n"
          "menu second\nitem Eight return 8\nitem Nine return 9\n");
    EXPECT_EQ(start({"menurun"}), 7);
    terminal.con.push_keys({KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(start({"menurun", "SECOND"}), 9);
    EXPECT_EQ(start({"menurun", "third"}), -1);  // no such section
    EXPECT_EQ(run.nesting_depth, 0);
}

TEST_F(Driver, UnknownModeRunsNothing) {
    write("menu.dat", "menu main\nitem x return 3\n");
    std::strcpy(run.data_file_path, "menu.dat");
    EXPECT_EQ(start({"unknown", "main"}), 0);
    EXPECT_TRUE(terminal.con.commands.empty());
}

TEST_F(Driver, DumpIsPrintedAfterDrawing) {
    write("x.dat", "menu main at 2,10 name Demo\nitem One return 1\n");
    EXPECT_EQ(start({"menurun", "-d", "-f", "x", "main"}), 1);
    EXPECT_EQ(out().rfind("MENU\n\tNAME: Demo\n\tROW: 2\tCOL: 10\n", 0), 0u) << out();
}

TEST_F(Driver, NestedFailuresShowWindows) {
    std::strcpy(run.data_file_path, "gone.dat");
    run.nesting_depth = 1;
    std::vector<std::string> seen;
    terminal.con.on_key_wait = [&](MemoryConsole& c) { seen.push_back(c.row_text(11)); };
    terminal.con.push_key(KEY_ENTER);
    EXPECT_EQ(start({"menu", "main"}), -1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("gone.dat: error: can not open menu file"), std::string::npos);
    EXPECT_TRUE(err().empty());
    run.nesting_depth = 0;
}

// A nested run of a data file that is a directory says so in a second window.
TEST_F(Driver, NestedRunSaysWhyTheFileCannotBeOpened) {
    if (!test_paths_are_posix()) GTEST_SKIP() << "the system's reason for a directory is POSIX's";
    ASSERT_EQ(test_make_dir("dir.dat"), 0);
    // By its whole path: an earlier run may hold another directory for relative ones.
    char here[PATH_BUFFER_SIZE] = {};
    ASSERT_NE(getcwd(here, sizeof here - 9), nullptr);
    std::snprintf(run.data_file_path, sizeof run.data_file_path, "%s/dir.dat", here);
    run.nesting_depth = 1;
    std::vector<std::string> seen;
    terminal.con.on_key_wait = [&](MemoryConsole& c) { seen.push_back(c.row_text(11)); };
    terminal.con.push_key(KEY_ENTER);
    terminal.con.push_key(KEY_ENTER);
    EXPECT_EQ(start({"menu", "main"}), -1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].find("error: can not open"), std::string::npos) << seen[0];
    EXPECT_NE(seen[1].find("dir.dat: Is a directory"), std::string::npos) << seen[1];
    run.nesting_depth = 0;
}

// The messages at a nested run's start show for its name argument the text that
// start_nested_run was handed to show (the name as written, under MENURUN_SECURE): an
// unknown option, a data file that a -f in the name named (in that run and the later ones),
// a script section or a return variable not found. Handed the name itself, they show it as
// before.
TEST_F(Driver, NestedRunMessagesShowTheNameAsHanded) {
    write("menu.dat", "menu main\nitem A return 1\nscript s\nreturn 2\n");
    // By its whole path: an earlier run may hold another directory for relative ones.
    char here[PATH_BUFFER_SIZE] = {};
    ASSERT_NE(getcwd(here, sizeof here - 10), nullptr);
    std::snprintf(run.data_file_path, sizeof run.data_file_path, "%s/menu.dat", here);
    run.nesting_depth = 1;
    struct Case {
        const char* mode;
        const char* name;
        const char* shown;  // nullptr: the name itself
        const char* message;
    };
    const Case cases[] = {
        {"menu", "-zsekrit", "$OPT", "$OPT: unknown option"},
        {"menu", "-zsekrit", nullptr, "z in -zsekrit: unknown option"},
        {"script", "sekrit", "%TOKEN%", "error: can not find script: %TOKEN%"},
        {"script", "sekrit", nullptr, "error: can not find script: sekrit"},
        {"script", "s sekrit", "runscript s %TOKEN%", "error: return value has not been set: runscript s %TOKEN%"},
        {"script", "s sekrit", nullptr, "error: return value has not been set: SEKRIT"},  // upper-cased in place
        {"menu", "-fsekrit", nullptr, "sekrit.dat: error: can not open menu file"},
        {"menu", "-fsekrit", "${FILE}", "${FILE}: error: can not open menu file"},
        {"menu", "main", nullptr, "${FILE}: error: can not open menu file"},  // the path it named stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.shown ? " as " : "") + (c.shown ? c.shown : ""));
        MessageSink sink;
        std::vector<char> name(c.name, c.name + std::strlen(c.name) + 1);
        start_nested_run(c.mode, name.data(), c.shown ? c.shown : name.data());
        ASSERT_FALSE(sink.messages().empty());
        EXPECT_EQ(sink.messages()[0], c.message);
        EXPECT_EQ(run.nested_name_shown, nullptr);  // handed for the nested run alone
    }
    run.nesting_depth = 0;
}

// A menu that opens itself unwinds at the nesting limit instead of exhausting the stack.
TEST_F(Driver, SelfNestingMenuUnwinds) {
    write("menurun.dat", "menu main\nitem Again menu main\n");
    std::vector<std::string> seen;
    terminal.con.on_key_wait = [&](MemoryConsole& c) { seen.push_back(c.row_text(11)); };
    EXPECT_EQ(start({"menurun"}), 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("error: no memory for menu"), std::string::npos);
    EXPECT_EQ(run.nesting_depth, 0);
}

// At depth 0 the driver names the section that is missing, in the data file -f names and
// in each mode; tests/lang/missing_section_at_start.dat has the section argument's words
// and the section an entry cannot find.
TEST_F(Driver, MissingSectionIsNamedAtStart) {
    write("menu.dat", "menu main\nitem One return 1\n");
    struct Row {
        std::vector<const char*> args;
        const char* line;
    };
    const Row rows[] = {
        {{"menurun", "-f", "menu", "only"}, "menurun: no menu section only in menu.dat\n"},
        {{"script", "main"}, "menurun: no script section main in menu.dat\n"},
        {{"script"}, "menurun: no script section in menu.dat\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        run = RunState{};
        terminal.con.stream_text[STREAM_ERR].clear();
        EXPECT_EQ(start(r.args), -1);
        EXPECT_EQ(err(), r.line);
    }
}

TEST_F(Driver, NoMemoryForTheRecordAtStart) {
    write("menu.dat", "menu main\nitem One return 1\nscript main\nreturn 2\n");
    struct Row {
        const char* mode;
        const char* line;
    };
    for (const Row& r : {Row{"menu", "error: no memory for menu.\n"}, Row{"script", "error: no memory for script.\n"}}) {
        SCOPED_TRACE(r.mode);
        run = RunState{};
        terminal.con.stream_text[STREAM_ERR].clear();
        mem_fail_nth(1);  // the run's first allocation is its record
        EXPECT_EQ(start({r.mode, "main"}), -1);
        EXPECT_EQ(err(), r.line);
        EXPECT_EQ(run.nesting_depth, 0);
    }
}

// A script that runs itself unwinds at the nesting limit: the run beyond it fails as without
// memory, and every run before it goes on to its end.
TEST_F(Driver, SelfNestingScriptUnwinds) {
    write("menu.dat", "script again\nset depth type int $depth + 1\nrunscript again\nreturn $depth\n"
                      "menu main\nset depth type int 0\nitem Go script \"again depth\" return depth\n");
    std::vector<std::string> seen;
    terminal.con.on_key_wait = [&](MemoryConsole& c) { seen.push_back(c.row_text(11)); };
    terminal.con.push_key(KEY_ENTER);
    EXPECT_EQ(start({"menu", "main"}), 31);  // the menu and 31 scripts make the 32 runs
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("error: no memory for script"), std::string::npos) << seen[0];
    EXPECT_EQ(run.nesting_depth, 0);
}

TEST_F(Driver, VariablesLiveAsLongAsTheOutermostRun) {
    write("menurun.dat",
          "menu main\nset kept type int 4\nitem Go script \"child result\" return result\n"
          "set result type int 0\n"
          "script child\nset inner 1\nreturn $kept\n");
    EXPECT_EQ(start({"menurun"}), 4);
    EXPECT_EQ(first_variable(), nullptr);
    // A menu that cannot be shown ends the variables its set lines made all the same.
    write("menurun.dat", "menu main\nset result tq-");
    EXPECT_EQ(start({"menurun"}), -1);
    EXPECT_EQ(first_variable(), nullptr);
}

}  // namespace
