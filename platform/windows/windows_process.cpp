// Running a command through cmd.exe, as COMMAND.COM ran them: %COMSPEC% /d /s /c "LINE", or
// %COMSPEC% itself for the shell key.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/process.h"
#include "platform/sim_support.h"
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

// Whether text can be followed by more of a command line without the text's own meaning
// changing: it leaves no quote open (the rest would be quoted) and no caret at its end (it
// would escape what follows). Outside quotes a caret takes the next character as it is.
bool ends_whole(const char* text) {
    bool quoted = false;
    for (; *text; ++text) {
        if (*text == '"') {
            quoted = !quoted;
        } else if (*text == '^' && !quoted) {
            if (*++text == '\0') return false;
        }
    }
    return !quoted;
}

// The command line handed to CreateProcessW. With /s cmd takes what stands between the
// first and the last quote exactly as it is, whatever quotes the line holds itself: the line
// is cmd's own, as typed at its prompt. With a report file, more follows it, after an & with
// nothing between (echo would take a blank as its text): call's second expansion keeps the
// line's %ERRORLEVEL% (read once the line has run) in a variable of cmd's own, and a second
// cmd, which inherits the directory the line ended in and the variable, writes the
// directory to the file, in UTF-16 through /u, and ends with that status, which becomes the
// line's own again. (The carets keep both names from the first expansion, which reads the
// whole line before it runs.) The line is neither grouped nor quoted, so a ) or a
// %VAR(x86)% in it means what it means at the prompt. What would take the rest in as its
// own part (an if, a for, a rem) merely runs it or not: at worst the directory is not
// reported, and a for reports it at each turn. A line that leaves a quote or a caret open
// runs alone and reports nothing; so does what exit ends.
std::wstring command_line(const char* command, CommandMode mode, const std::wstring& report) {
    std::wstring line = L"\"" + interpreter() + L"\"";
    if (mode == COMMAND_SHELL) return line;
    const char* text = command ? command : "";
    std::wstring wide = windows_wide(text);
    if (report.empty() || blank(text) || !ends_whole(text)) return line + L" /d /s /c \"" + wide + L"\"";
    return line + L" /d /s /c \"" + wide + L"&call set MENURUN_STATUS=%^ERRORLEVEL%&" + line +
           L" /d /u /s /c \"cd&exit \"%^MENURUN_STATUS% >\"" + report + L"\"\"";
}

// Moves to the directory the report names: cd's line in UTF-16, without its line end.
void follow_report(const std::wstring& report) {
    HANDLE file = CreateFileW(report.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    wchar_t wide[4096];
    DWORD n = 0;
    bool read = ReadFile(file, wide, sizeof wide - sizeof wide[0], &n, nullptr) != 0;
    CloseHandle(file);
    std::size_t count = n / sizeof wide[0];
    if (!read || count == 0 || count >= 4095) return;  // nothing, or cut: not followed
    while (count > 0 && (wide[count - 1] == L'\n' || wide[count - 1] == L'\r')) --count;
    wide[count] = L'\0';
    if (count > 0) SetCurrentDirectoryW(wide);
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
HANDLE alarm_stop = nullptr;    // set: the waiting thread ends without the action
HANDLE alarm_waiter = nullptr;  // the thread that waits for the timer, while one does

DWORD WINAPI alarm_thread(void*) {
    HANDLE waits[2] = {alarm_timer, alarm_stop};
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 && alarm_action) alarm_action();
    return 0;
}

// Ends the waiting thread and waits for it, so that no thread of the program is left in a
// wait when the program ends (Wine can report such a thread's end as an error of its own on
// the standard error). The action itself may call this: its thread ends by returning.
void end_alarm_thread() {
    if (!alarm_waiter) return;
    HANDLE waiter = alarm_waiter;
    alarm_waiter = nullptr;
    SetEvent(alarm_stop);
    if (GetThreadId(waiter) != GetCurrentThreadId()) WaitForSingleObject(waiter, INFINITE);
    CloseHandle(waiter);
    ResetEvent(alarm_stop);
}
}  // namespace

void alarm_after(double seconds, void (*on_alarm)()) {
    end_alarm_thread();
    alarm_action = on_alarm;
    if (!alarm_timer) alarm_timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    if (!alarm_stop) alarm_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!alarm_timer || !alarm_stop) return;
    // In units of 100 ns, negative for a time from now; at least one.
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>(seconds * 1e7);
    if (due.QuadPart == 0) due.QuadPart = -1;
    SetWaitableTimer(alarm_timer, &due, 0, nullptr, nullptr, FALSE);
    alarm_waiter = CreateThread(nullptr, 0, alarm_thread, nullptr, 0, nullptr);
}

void alarm_off() {
    alarm_action = nullptr;
    if (alarm_timer) CancelWaitableTimer(alarm_timer);
    end_alarm_thread();
}

int own_output_file(const char* path) {
    return _wopen(windows_wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
}

void close_own_file(int fd) {
    if (fd >= 0) _close(fd);
}

void write_standard_output(const char* data, std::size_t n) { sys_write_descriptor(_fileno(stdout), data, n); }
