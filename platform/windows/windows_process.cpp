// Running a command through cmd.exe, as COMMAND.COM ran them: %COMSPEC% /d /s /c "LINE", or
// %COMSPEC% itself for the shell key.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/process.h"
#include "platform/system.h"
#include "platform/windows/windows_text.h"

namespace {

// Why the last command could not be started; empty when it started.
std::string failure_text;

// The captured commands run in one job, so that a run given up or ended takes every
// process they started with it.
HANDLE captured_job = nullptr;

HANDLE job_for_captured() {
    if (captured_job) return captured_job;
    captured_job = CreateJobObjectW(nullptr, nullptr);
    if (captured_job) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(captured_job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    return captured_job;
}

// The command interpreter: %COMSPEC%, else cmd.exe from the path.
std::wstring interpreter() {
    const char* comspec = sys_getenv("COMSPEC");
    return comspec && *comspec ? windows_wide(comspec) : std::wstring(L"cmd.exe");
}

// A file for the directory report of a command line: an empty wide path when none can be
// made (the command then runs without the report).
std::wstring report_file() {
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"mrd", 0, name) == 0) return {};
    return name;
}

bool blank(const char* text) {
    for (; *text; ++text)
        if (*text != ' ' && *text != '\t') return false;
    return true;
}

// The command line handed to CreateProcessW. With /s cmd takes what stands between the
// first and the last quote exactly as it is, whatever quotes the line holds itself. With a
// report file, the line runs as a group (so that an if or a for takes only its own part),
// then cmd writes the directory it ended in to the file and ends with the group's status
// (kept in a variable of cmd's own through call's second expansion: cd may change it).
std::wstring command_line(const char* command, CommandMode mode, const std::wstring& report) {
    std::wstring line = L"\"" + interpreter() + L"\"";
    if (mode == COMMAND_SHELL) return line;
    std::wstring text = windows_wide(command ? command : "");
    if (report.empty() || blank(command ? command : "")) return line + L" /d /s /c \"" + text + L"\"";
    return line + L" /d /s /c \"(" + text + L") & call set MENURUN_STATUS=%^ERRORLEVEL% & cd > \"" + report +
           L"\" & call exit %^MENURUN_STATUS%\"";
}

// Moves to the directory the report names: cd's line, without its line end.
void follow_report(const std::wstring& report) {
    HANDLE file = CreateFileW(report.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    char text[4096];
    DWORD n = 0;
    bool read = ReadFile(file, text, sizeof text - 1, &n, nullptr) != 0;
    CloseHandle(file);
    if (!read || n == 0 || n >= sizeof text - 1) return;  // nothing, or cut: not followed
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r')) --n;
    text[n] = '\0';
    // cmd writes the directory in the console's OEM code page.
    wchar_t wide[4096];
    int count = MultiByteToWideChar(GetOEMCP(), 0, text, static_cast<int>(n), wide, 4095);
    if (count <= 0) return;
    wide[count] = L'\0';
    SetCurrentDirectoryW(wide);
}

// Ctrl-C and Ctrl-Break while a command runs are the command's: menurun lets them pass.
BOOL WINAPI ignore_break(DWORD) { return TRUE; }

}  // namespace

int own_descriptor(int fd) { return fd; }

int own_pipe(int ends[2]) { return _pipe(ends, 4096, _O_BINARY | _O_NOINHERIT) == 0 ? 0 : -1; }

int run_shell(const char* command, CommandMode mode, int,
              const std::function<void(const char*, std::size_t)>& on_output) {
    failure_text.clear();
    bool capture = static_cast<bool>(on_output);
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE read_end = nullptr, write_end = nullptr, nul = INVALID_HANDLE_VALUE;
    STARTUPINFOW start = {};
    start.cb = sizeof start;
    if (capture) {
        if (!CreatePipe(&read_end, &write_end, &inherit, 0)) {
            failure_text = windows_error_text(GetLastError());
            return -1;
        }
        SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
        nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdInput = nul;
        start.hStdOutput = write_end;
        start.hStdError = write_end;
    }
    std::wstring report = mode == COMMAND_LINE ? report_file() : std::wstring();
    std::wstring line = command_line(command, mode, report);
    PROCESS_INFORMATION process = {};
    if (!capture) SetConsoleCtrlHandler(ignore_break, TRUE);
    BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                  capture ? CREATE_NO_WINDOW | CREATE_SUSPENDED : 0, nullptr, nullptr, &start,
                                  &process);
    if (!started) failure_text = windows_error_text(GetLastError());
    if (write_end) CloseHandle(write_end);
    if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
    int status = -1;
    if (started) {
        if (capture) {
            if (HANDLE job = job_for_captured()) AssignProcessToJobObject(job, process.hProcess);
            ResumeThread(process.hThread);
            char chunk[4096];
            DWORD n = 0;
            while (ReadFile(read_end, chunk, sizeof chunk, &n, nullptr) && n > 0) on_output(chunk, n);
        }
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(process.hProcess, &code)) status = static_cast<int>(code & 0xFF);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    if (read_end) CloseHandle(read_end);
    if (!capture) SetConsoleCtrlHandler(ignore_break, FALSE);
    if (!report.empty()) {
        if (started) follow_report(report);
        DeleteFileW(report.c_str());
    }
    return status;
}

const char* command_failure() { return failure_text.empty() ? nullptr : failure_text.c_str(); }

void clear_command_failure() { failure_text.clear(); }

void end_captured_commands() {
    if (captured_job) TerminateJobObject(captured_job, 1);
}

namespace {
void (*alarm_action)() = nullptr;
HANDLE alarm_timer = nullptr;

DWORD WINAPI alarm_thread(void* timer) {
    if (WaitForSingleObject(static_cast<HANDLE>(timer), INFINITE) == WAIT_OBJECT_0 && alarm_action) alarm_action();
    return 0;
}
}  // namespace

void alarm_after(double seconds, void (*on_alarm)()) {
    alarm_action = on_alarm;
    if (!alarm_timer) alarm_timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    if (!alarm_timer) return;
    // In units of 100 ns, negative for a time from now; at least one.
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>(seconds * 1e7);
    if (due.QuadPart == 0) due.QuadPart = -1;
    SetWaitableTimer(alarm_timer, &due, 0, nullptr, nullptr, FALSE);
    HANDLE thread = CreateThread(nullptr, 0, alarm_thread, alarm_timer, 0, nullptr);
    if (thread) CloseHandle(thread);
}

void alarm_off() {
    alarm_action = nullptr;
    if (alarm_timer) CancelWaitableTimer(alarm_timer);
}

int own_output_file(const char* path) {
    return _wopen(windows_wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
}
