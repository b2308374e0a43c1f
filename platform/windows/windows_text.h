// Text at Windows calls: UTF-8 inside, UTF-16 at every call of the system.
#pragma once
#include <string>

// The UTF-16 form of UTF-8 text (a byte that is not UTF-8 becomes U+FFFD).
std::wstring windows_wide(const char* utf8);
// The UTF-8 form of UTF-16 text.
std::string windows_utf8(const wchar_t* wide);
std::string windows_utf8(const wchar_t* wide, std::size_t n);
// The system's text for an error number of GetLastError, without its line end.
std::string windows_error_text(unsigned long error);
