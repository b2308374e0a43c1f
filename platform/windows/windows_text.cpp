// Text at Windows calls: UTF-8 inside, UTF-16 at every call of the system.
#include "platform/windows/windows_text.h"

#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

#include "platform/arguments.h"

// The first call, without a buffer, only measures; the second fills. The length leaves out the
// terminator, so a two-byte "é" gives a string of one unit.
std::wstring windows_wide(const char* utf8) {
    int n = static_cast<int>(std::strlen(utf8));
    // MultiByteToWideChar fails on a length of 0, so empty text is answered before it.
    if (n == 0) return std::wstring();
    int wide = MultiByteToWideChar(CP_UTF8, 0, utf8, n, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, n, out.data(), wide);
    return out;
}

std::string windows_utf8(const wchar_t* wide, std::size_t n) {
    if (n == 0) return std::string();
    int count = static_cast<int>(n);
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, count, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, count, out.data(), bytes, nullptr, nullptr);
    return out;
}

std::string windows_utf8(const wchar_t* wide) { return windows_utf8(wide, std::wcslen(wide)); }

void arguments_as_text(int* argc, char*** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // On failure argc and argv stay as main received them.
    if (wide == nullptr) return;
    // Kept for the whole run, as main's own arguments are.
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    texts.clear();
    // /? is how Windows programs are asked for their usage: the program's --help.
    for (int i = 0; i < count; ++i) texts.push_back(i > 0 && std::wcscmp(wide[i], L"/?") == 0 ? "--help" : windows_utf8(wide[i]));
    LocalFree(wide);
    pointers.clear();
    // Pointers are taken only once texts is complete: a growing vector moves its strings, and a
    // short string may hold its characters inside itself.
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    *argc = count;
    *argv = pointers.data();
}

std::string windows_error_text(unsigned long error) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system makes the buffer and stores its address in text, hence the
    // cast and the LocalFree. A number without a system text gives n = 0 and so "error N".
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out = n > 0 ? windows_utf8(text, n) : "error " + std::to_string(error);
    if (text) LocalFree(text);
    // "Access is denied.\r\n" comes out as "Access is denied".
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out;
}

void standard_streams_as_bytes() {
    // In text mode each \n would go out as \r\n, and a Ctrl-Z would end the input.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}
