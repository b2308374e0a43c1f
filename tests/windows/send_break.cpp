// Sends Ctrl-Break to a running program the way the Windows console does it: a thread of the
// program itself, started from outside at the system's control routine with the event's
// number, runs the program's console control handlers. (A terminal cannot type Ctrl-Break.)
// Usage: send_break.exe PROGRAM.EXE [c]
//   (with c, Ctrl-C's event in place of Ctrl-Break's)
// Status 0 when the thread ran in the program (and ended, or ended the program), 1 when no
// such program runs or the thread could not start.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>

namespace {

DWORD find_process(const wchar_t* name) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry))
        if (_wcsicmp(entry.szExeFile, name) == 0 && entry.th32ProcessID != GetCurrentProcessId())
            found = entry.th32ProcessID;
    CloseHandle(snapshot);
    return found;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::wcscmp(argv[2], L"c") != 0)) {
        std::fputs("usage: send_break PROGRAM.EXE [c]\n", stderr);
        return 1;
    }
    DWORD event = argc == 3 ? CTRL_C_EVENT : CTRL_BREAK_EVENT;
    DWORD id = find_process(argv[1]);
    if (!id) {
        std::fprintf(stderr, "send_break: %ls does not run\n", argv[1]);
        return 1;
    }
    // The control routine is the same in every process: the system's libraries load at one
    // address.
    HMODULE kernel = GetModuleHandleW(L"kernelbase.dll");
    FARPROC routine = kernel ? GetProcAddress(kernel, "CtrlRoutine") : nullptr;
    if (!routine) {
        std::fputs("send_break: no CtrlRoutine in kernelbase.dll\n", stderr);
        return 1;
    }
    HANDLE process = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION |
                                     PROCESS_VM_WRITE | PROCESS_VM_READ | SYNCHRONIZE,
                                 FALSE, id);
    if (!process) {
        std::fprintf(stderr, "send_break: cannot open process %lu\n", static_cast<unsigned long>(id));
        return 1;
    }
    // Through the generic function type: the routine takes the event's number as its argument.
    auto start = reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void (*)()>(routine));
    HANDLE thread = CreateRemoteThread(process, nullptr, 0, start,
                                       reinterpret_cast<void*>(static_cast<ULONG_PTR>(event)), 0, nullptr);
    if (!thread) {
        std::fprintf(stderr, "send_break: no thread in process %lu\n", static_cast<unsigned long>(id));
        CloseHandle(process);
        return 1;
    }
    WaitForSingleObject(thread, 10000);  // the handler ends the program, and the thread with it
    CloseHandle(thread);
    CloseHandle(process);
    return 0;
}
