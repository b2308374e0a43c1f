// The system services that are the same on every platform: the console, commands and the
// standard streams. The files, directories and the environment are each platform's own
// (posix_files.cpp, windows_files.cpp).
#include "platform/system.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "base/memory.h"
#include "platform/process.h"
#include "text/locale_text.h"

bool sys_secure() {
    const char* value = sys_getenv("MENURUN_SECURE");
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

int sys_run_command(const char* command, CommandMode mode) {
    ++con_changes.commands_run;
    clear_command_failure();
    if (mode != COMMAND_LINE) return console()->run_command(command, mode);
    LocaleText line = text_to_locale(command, std::strlen(command));
    if (line.text == nullptr) return -1;
    return console()->run_command(line.text, mode);
}

const char* sys_command_failure() { return command_failure(); }

namespace {

// As sys_write; with to_locale, text that does not go to the screen goes out in the
// locale's form.
void write_stream(int stream, const char* data, std::size_t n, bool to_locale) {
    if (n == 0) return;
    if (console() != nullptr && console()->stream_write(stream, data, n)) return;
    LocaleText text = to_locale ? text_to_locale(data, n) : LocaleText{data, n, nullptr};
    if (text.text == nullptr) text = LocaleText{data, n, nullptr};  // no memory: the bytes
    sys_write_stream(stream, text.text, text.length);
}

__attribute__((format(printf, 3, 0)))
void print_stream(int stream, bool to_locale, const char* format, va_list args) {
    char small[1024];
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(small, sizeof small, format, args);
    if (n < 0) {
        va_end(again);
        return;
    }
    if (static_cast<std::size_t>(n) < sizeof small) {
        write_stream(stream, small, static_cast<std::size_t>(n), to_locale);
    } else if (auto big = alloc_text(static_cast<std::size_t>(n) + 1)) {
        std::vsnprintf(big.get(), static_cast<std::size_t>(n) + 1, format, again);
        write_stream(stream, big.get(), static_cast<std::size_t>(n), to_locale);
    } else {
        write_stream(stream, small, sizeof small - 1, to_locale);
    }
    va_end(again);
}

}  // namespace

void sys_write(int stream, const char* data, std::size_t n) { write_stream(stream, data, n, false); }

void sys_printf(int stream, const char* format, ...) {
    va_list args;
    va_start(args, format);
    print_stream(stream, false, format, args);
    va_end(args);
}

void sys_print_text(int stream, const char* format, ...) {
    va_list args;
    va_start(args, format);
    print_stream(stream, true, format, args);
    va_end(args);
}
