// The files, directories and environment of Windows, through the wide-character calls: a
// path or a name goes out as UTF-16 and a value comes back as UTF-8.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/windows_console_map.h"
#include "platform/system.h"
#include "platform/windows/windows_text.h"
#include "text/locale_text.h"

namespace {

// The held data file directory; empty for none.
std::wstring data_directory;

// The directories held by sys_hold_cwd, by number; an empty one is free.
std::vector<std::wstring> held_directories;

std::wstring current_directory() {
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    if (n == 0) return std::wstring();
    std::wstring path(n, L'\0');
    DWORD got = GetCurrentDirectoryW(n, path.data());
    path.resize(got < n ? got : 0);
    return path;
}

bool is_absolute(const std::wstring& path) {
    if (!path.empty() && (path[0] == L'\\' || path[0] == L'/')) return true;
    return path.size() >= 2 && path[1] == L':';
}

// A path that came from the system, as the wide path it names.
std::wstring path_of(const char* path) {
    LocaleText name = text_to_locale(path, std::strlen(path));
    return name.text ? windows_wide(name.text) : std::wstring();
}

}  // namespace

// Environment names are compared without regard to case, as on DOS: the system's own lookup
// does so. The value is kept as UTF-8 for as long as the process runs.
const char* sys_getenv(const char* name) {
    std::wstring wide = windows_wide(name);
    DWORD n = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    if (n == 0) return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? nullptr : "";
    std::wstring value(n, L'\0');
    DWORD got = GetEnvironmentVariableW(wide.c_str(), value.data(), n);
    value.resize(got < n ? got : 0);
    std::string text = windows_utf8(value.c_str(), value.size());
    // The pointers handed out stay good: a value that changed gets a string of its own.
    static std::map<std::wstring, std::list<std::string>> values;
    std::wstring key = wide;
    CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
    std::list<std::string>& kept = values[key];
    if (kept.empty() || kept.back() != text) kept.push_back(text);
    return kept.back().c_str();
}

void sys_write_descriptor(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        unsigned part = n < 0x10000 ? static_cast<unsigned>(n) : 0x10000u;
        int w = _write(fd, data, part);
        if (w <= 0) return;
        data += w;
        n -= static_cast<std::size_t>(w);
    }
}

void sys_write_stream(int stream, const char* data, std::size_t n) {
    FILE* f = stream == STREAM_ERR ? stderr : stdout;
    HANDLE handle = GetStdHandle(stream == STREAM_ERR ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode)) {
        std::fwrite(data, 1, n, f);
        std::fflush(f);
        return;
    }
    std::fflush(f);
    std::wstring wide = windows_wide(std::string(data, n).c_str());
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

// The C library here reads no memory as a stream: the bytes go through a temporary file,
// deleted when the stream closes.
FILE* sys_read_memory(const char* data, std::size_t n) {
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"mr", 0, name) == 0) return nullptr;
    FILE* file = _wfopen(name, L"w+bTD");
    if (!file) {
        DeleteFileW(name);
        return nullptr;
    }
    if (std::fwrite(data, 1, n, file) != n || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

int sys_hold_cwd() {
    std::wstring here = current_directory();
    if (here.empty()) return -1;
    for (std::size_t i = 0; i < held_directories.size(); ++i) {
        if (held_directories[i].empty()) {
            held_directories[i] = here;
            return static_cast<int>(i);
        }
    }
    held_directories.push_back(here);
    return static_cast<int>(held_directories.size() - 1);
}

int16_t sys_return_to_cwd(int held) {
    if (held < 0 || static_cast<std::size_t>(held) >= held_directories.size()) return -1;
    std::wstring path;
    path.swap(held_directories[static_cast<std::size_t>(held)]);
    return !path.empty() && SetCurrentDirectoryW(path.c_str()) ? 0 : -1;
}

int16_t Console::make_directory(const char* path) {
    return CreateDirectoryW(windows_wide(path).c_str(), nullptr) ? 0 : -1;
}

int16_t sys_mkdir(const char* path) {
    LocaleText name = text_to_locale(path, std::strlen(path));
    if (name.text == nullptr) return -1;
    Console* c = console();
    return c ? c->make_directory(name.text) : (CreateDirectoryW(windows_wide(name.text).c_str(), nullptr) ? 0 : -1);
}

PathKind sys_path_kind(const char* path) {
    if (windows_device_name(path)) return PATH_DEVICE;
    std::wstring wide = path_of(path);
    if (wide.empty()) return PATH_MISSING;
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // A device that is not a file of a directory (\\.\COM10, a pipe) answers its handle.
        HANDLE handle = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                    nullptr);
        if (handle == INVALID_HANDLE_VALUE) return PATH_MISSING;
        DWORD type = GetFileType(handle);
        CloseHandle(handle);
        return type == FILE_TYPE_CHAR ? PATH_DEVICE : PATH_OTHER;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PATH_DIRECTORY;
    return PATH_REGULAR;
}

namespace {
const char* open_failure = nullptr;  // why the last sys_open_read failed

// Records why the open failed, from the system's error code; none for a missing file.
FILE* refuse_open(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: open_failure = nullptr; break;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION: open_failure = "Permission denied"; break;
        case ERROR_TOO_MANY_OPEN_FILES: open_failure = "Too many open files"; break;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: open_failure = "Cannot allocate memory"; break;
        default: open_failure = "The system cannot open the file"; break;
    }
    return nullptr;
}
}  // namespace

FILE* sys_open_read(const char* path) {
    open_failure = nullptr;
    if (windows_device_name(path)) {
        open_failure = "Not a regular file";
        return nullptr;
    }
    std::wstring wide = windows_wide(path);
    if (wide.empty()) return nullptr;
    if (!is_absolute(wide) && !data_directory.empty()) wide = data_directory + L"\\" + wide;
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return refuse_open(GetLastError());
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        open_failure = "Is a directory";
        return nullptr;
    }
    // Not inherited by commands; a handle that is not a disk file is refused unread.
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return refuse_open(GetLastError());
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        open_failure = "Not a regular file";
        return nullptr;
    }
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return refuse_open(ERROR_TOO_MANY_OPEN_FILES);
    }
    FILE* file = _fdopen(fd, "rb");
    if (!file) {
        _close(fd);
        return refuse_open(ERROR_TOO_MANY_OPEN_FILES);
    }
    return file;
}

const char* sys_open_failure() { return open_failure; }

void sys_hold_data_directory() { data_directory = current_directory(); }
