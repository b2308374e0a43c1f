// The operating system services the system uses: environment, commands, directories, files.
#include "platform/system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "platform/locale_text.h"
#include "platform/memory.h"
#include "platform/process.h"

namespace {
Console* installed_console = nullptr;
int data_directory = -1;  // the held data file directory, -1 for none
}

uint32_t con_keys_taken = 0;
uint32_t con_commands_run = 0;

Console* console() { return installed_console; }
void console_install(Console* c) { installed_console = c; }

const char* sys_getenv(const char* name) { return std::getenv(name); }

bool sys_secure() {
    const char* value = std::getenv("MENURUN_SECURE");
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

int sys_run_command(const char* command, CommandMode mode) {
    ++con_commands_run;
    clear_command_failure();
    if (mode != COMMAND_LINE) return console()->run_command(command, mode);
    LocaleText line = text_to_locale(command, std::strlen(command));
    if (line.text == nullptr) return -1;
    return console()->run_command(line.text, mode);
}

const char* sys_command_failure() { return command_failure(); }

namespace {

// The current directory as a descriptor of the process's own: only a handle where the
// system has them, so that a directory that may not be read can still be held.
int open_current_directory() {
#ifdef O_PATH
    return own_descriptor(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
#else
    return own_descriptor(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
#endif
}

}  // namespace

int sys_hold_cwd() { return open_current_directory(); }

int16_t sys_return_to_cwd(int held) {
    if (held < 0) return -1;
    int16_t result = fchdir(held) == 0 ? 0 : -1;
    close(held);
    return result;
}

int16_t Console::make_directory(const char* path) { return mkdir(path, 0777) == 0 ? 0 : -1; }

int16_t sys_mkdir(const char* path) {
    LocaleText name = text_to_locale(path, std::strlen(path));
    if (name.text == nullptr) return -1;
    Console* c = console();
    return c ? c->make_directory(name.text) : (mkdir(name.text, 0777) == 0 ? 0 : -1);
}

PathKind sys_path_kind(const char* path) {
    LocaleText name = text_to_locale(path, std::strlen(path));
    struct stat st;
    if (name.text == nullptr || stat(name.text, &st) != 0) return PATH_MISSING;
    if (S_ISDIR(st.st_mode)) return PATH_DIRECTORY;
    if (S_ISREG(st.st_mode)) return PATH_REGULAR;
    if (S_ISCHR(st.st_mode)) return PATH_DEVICE;
    return PATH_OTHER;
}

FILE* sys_open_read(const char* path) {
    int from = data_directory >= 0 ? data_directory : AT_FDCWD;
    // The status comes first, so that a device or a FIFO is never opened; the open cannot
    // block (a FIFO put there since has no writer to wait for), and the opened file is
    // looked at again in case the name changed hands in between.
    struct stat st;
    if (fstatat(from, path, &st, 0) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    // The process's own descriptors, the file's and the directory's, are close-on-exec and
    // numbered above the caller's.
    int fd = own_descriptor(openat(from, path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd < 0) return nullptr;
    int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, "r");
    if (!file) close(fd);
    return file;
}

void sys_hold_data_directory() {
    if (data_directory >= 0) close(data_directory);
    data_directory = open_current_directory();
}

namespace {

// As sys_write; with to_locale, text that does not go to the screen goes out in the
// locale's form.
void write_stream(int stream, const char* data, std::size_t n, bool to_locale) {
    if (n == 0) return;
    if (installed_console && installed_console->stream_write(stream, data, n)) return;
    LocaleText text = to_locale ? text_to_locale(data, n) : LocaleText{data, n, nullptr};
    if (text.text == nullptr) text = LocaleText{data, n, nullptr};  // no memory: the bytes
    FILE* f = stream == STREAM_ERR ? stderr : stdout;
    std::fwrite(text.text, 1, text.length, f);
    std::fflush(f);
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
