// The Windows forms of the system services, run under Windows (or Wine): commands through
// cmd.exe with their status and the directory they end in, the file tests with the device
// names, the environment's names in any case.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/process.h"
#include "platform/system.h"
#include "platform/test_console.h"
#include "platform/windows/windows_text.h"

namespace {

std::string captured(const char* command, int* status) {
    std::string out;
    *status = run_shell(command, COMMAND_LINE, -1, [&out](const char* data, std::size_t n) { out.append(data, n); });
    return out;
}

// What plain cmd makes of a line, `cmd /d /s /c "LINE"`, its output and error output
// together: the reference that menurun's run of the line must match.
std::string plain_cmd(const std::string& line, int* status) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE read_end = nullptr, write_end = nullptr;
    *status = -1;
    if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return "no pipe";
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                             nullptr);
    STARTUPINFOW start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = nul;
    start.hStdOutput = write_end;
    start.hStdError = write_end;
    std::wstring command = L"cmd.exe /d /s /c \"" + windows_wide(line.c_str()) + L"\"";
    PROCESS_INFORMATION process = {};
    BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                                  &start, &process);
    CloseHandle(write_end);
    CloseHandle(nul);
    std::string out;
    if (started) {
        char chunk[4096];
        DWORD n = 0;
        while (ReadFile(read_end, chunk, sizeof chunk, &n, nullptr) && n > 0) out.append(chunk, n);
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(process.hProcess, &code)) *status = static_cast<int>(code & 0xFF);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(read_end);
    return out;
}

std::wstring current_directory() {
    wchar_t here[MAX_PATH];
    DWORD n = GetCurrentDirectoryW(MAX_PATH, here);
    return std::wstring(here, n < MAX_PATH ? n : 0);
}

// Every line gives what cmd gives it at its prompt, output and status alike: parentheses
// that the line does not open, variables whose names hold them, && and ||, if with else,
// for, exit, quotes and carets left open, a rem, and a variable set on the same line
// (expanded before the line runs, as cmd does).
TEST(WindowsCommands, LinesRunAsPlainCmdRunsThem) {
    EnvironmentSetting paren{"MENURUN_TEST(X86)", "C:\\Program Files (x86)"};
    const char* const lines[] = {
        "echo Done (ok)",
        "echo 1) first",
        "echo :-) (c) 1990",
        "echo %MENURUN_TEST(X86)%",
        "echo %ProgramFiles(x86)%",
        "cd . & echo in (sub) dir",
        "echo one&& echo two",
        "dir no-such-file >nul 2>&1 || echo not there",
        "dir no-such-file >nul 2>&1 && echo never",
        "if exist no-such-file (echo yes) else (echo no)",
        "if not exist no-such-file (echo missing) else echo found",
        "if 1==2 echo never & echo also never",
        "for %f in (a b) do echo %f",
        "echo \"quoted & (text)\" & exit 3",
        "exit 5",
        "cmd /c exit 4",
        "echo left \"open & quote",
        "echo caret at the end ^",
        "echo 100%",
        "rem a note & echo hidden",
        "set MENURUN_TEST_SET=now& echo [%MENURUN_TEST_SET%]",
        "echo %ERRORLEVEL%",
        "no-such-command-here",
        "(echo grouped) & echo after",
        "echo spaces at the end   ",
    };
    for (const char* line : lines) {
        int status = -1, plain_status = -2;
        std::string out = captured(line, &status);
        std::string plain = plain_cmd(line, &plain_status);
        EXPECT_EQ(out, plain) << line;
        EXPECT_EQ(status, plain_status) << line;
    }
}

TEST(WindowsCommands, TheDirectoryACommandEndsInLasts) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    int held = sys_hold_cwd();
    ASSERT_GE(held, 0);
    ASSERT_EQ(sys_mkdir((dir.path + "/inner (1)").c_str()), 0);
    int status = -1;
    std::string inner = dir.path + "\\inner (1)";
    for (char& c : inner)
        if (c == '/') c = '\\';  // cmd's cd takes the Windows form
    std::string line = "cd /d \"" + inner + "\" & cmd /c exit 4";
    captured(line.c_str(), &status);
    EXPECT_EQ(status, 4);
    EXPECT_NE(current_directory().find(L"inner (1)"), std::wstring::npos);
    // After a for, the directory of its last turn.
    captured("cd .. & for %d in (a) do echo %d", &status);
    EXPECT_EQ(current_directory().find(L"inner"), std::wstring::npos);
    EXPECT_EQ(sys_return_to_cwd(held), 0);
    EXPECT_EQ(current_directory().find(L"inner"), std::wstring::npos);
}

// A folder whose name no OEM code page holds whole is followed all the same: the report
// comes back in UTF-16.
TEST(WindowsCommands, ADirectoryInAnyAlphabetLasts) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    int held = sys_hold_cwd();
    ASSERT_GE(held, 0);
    const char* const names[] = {"\xD0\x96\xD1\x83\xD0\xBA\xE2\x82\xAC", "\xC3\x81rea", "\xE6\x97\xA5\xE6\x9C\xAC"};
    for (const char* name : names) {
        ASSERT_EQ(sys_mkdir((dir.path + "/" + name).c_str()), 0) << name;
        ASSERT_TRUE(SetCurrentDirectoryW(windows_wide(dir.path.c_str()).c_str()));
        int status = -1;
        captured((std::string("cd ") + name).c_str(), &status);
        EXPECT_EQ(status, 0) << name;
        std::wstring here = current_directory();
        std::wstring wanted = windows_wide(name);
        EXPECT_EQ(here.substr(here.size() - std::min(here.size(), wanted.size())), wanted) << name;
    }
    EXPECT_EQ(sys_return_to_cwd(held), 0);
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
