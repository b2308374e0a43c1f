// The Windows forms of the system services, run under Windows (or Wine): commands through
// cmd.exe with their status and the directory they end in, the file tests with the device
// names, the environment's names in any case.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/process.h"
#include "platform/system.h"
#include "platform/test_console.h"

namespace {

std::string captured(const char* command, int* status) {
    std::string out;
    *status = run_shell(command, COMMAND_LINE, -1, [&out](const char* data, std::size_t n) { out.append(data, n); });
    return out;
}

TEST(WindowsCommands, StatusAndOutputComeThroughCmd) {
    int status = -1;
    EXPECT_EQ(captured("echo \"quoted & (text)\" & exit 3", &status), "\"quoted & (text)\" \r\n");
    EXPECT_EQ(status, 3);
    captured("cmd /c exit 5", &status);
    EXPECT_EQ(status, 5);  // the status survives the directory report after it
    captured("if exist no-such-file-here echo yes", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(captured("for %f in (a b) do echo %f", &status), "a\r\nb\r\n");  // the group keeps the for whole
}

TEST(WindowsCommands, TheDirectoryACommandEndsInLasts) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    int held = sys_hold_cwd();
    ASSERT_GE(held, 0);
    ASSERT_EQ(sys_mkdir((dir.path + "/inner").c_str()), 0);
    int status = -1;
    std::string inner = dir.path + "\\inner";
    for (char& c : inner)
        if (c == '/') c = '\\';  // cmd's cd takes the Windows form
    std::string line = "cd /d \"" + inner + "\" & cmd /c exit 4";
    captured(line.c_str(), &status);
    EXPECT_EQ(status, 4);
    char here[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, here);
    EXPECT_NE(std::string(here).find("inner"), std::string::npos) << here;
    EXPECT_EQ(sys_return_to_cwd(held), 0);
    GetCurrentDirectoryA(MAX_PATH, here);
    EXPECT_EQ(std::string(here).find("inner"), std::string::npos) << here;
}

TEST(WindowsFiles, KindsAndDeviceNames) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    std::string file = dir.write("menu.dat", "menu main\n");
    EXPECT_EQ(sys_path_kind(dir.path.c_str()), PATH_DIRECTORY);
    EXPECT_EQ(sys_path_kind(file.c_str()), PATH_REGULAR);
    EXPECT_EQ(sys_path_kind((dir.path + "/none").c_str()), PATH_MISSING);
    for (const char* device : {"NUL", "nul", "CON", "COM1", "LPT9", "AUX", "PRN"})
        EXPECT_EQ(sys_path_kind(device), PATH_DEVICE) << device;
    EXPECT_EQ(sys_path_kind((dir.path + "\\nul").c_str()), PATH_DEVICE);
    // A data file must be a file: a directory or a device is refused unread.
    FILE* opened = sys_open_read(file.c_str());
    ASSERT_NE(opened, nullptr);
    std::fclose(opened);
    EXPECT_EQ(sys_open_read(dir.path.c_str()), nullptr);
    EXPECT_EQ(sys_open_read("NUL"), nullptr);
}

TEST(WindowsEnvironment, NamesInAnyCase) {
    EnvironmentSetting setting{"MENURUN_TEST_NAME", "value"};
    ASSERT_NE(sys_getenv("menurun_test_name"), nullptr);
    EXPECT_STREQ(sys_getenv("menurun_test_name"), "value");
    EXPECT_STREQ(sys_getenv("Menurun_Test_Name"), "value");
    EXPECT_EQ(sys_getenv("MENURUN_TEST_NAME_NOT_SET"), nullptr);
}

TEST(WindowsSecure, CmdsActiveCharacters) {
    for (char c : std::string("&|<>^%!()\"\n")) EXPECT_NE(std::strchr(sys_shell_active_characters(), c), nullptr) << c;
    EXPECT_EQ(std::strchr(sys_shell_active_characters(), ';'), nullptr);
}

}  // namespace
