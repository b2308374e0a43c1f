// The files, directories and environment of a POSIX system.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "platform/posix/terminal_signals.h"
#include "platform/process.h"
#include "platform/system.h"
#include "text/locale_text.h"

namespace {
int data_directory = -1;  // the held data file directory, -1 for none
const char* open_failure = nullptr;  // why the last sys_open_read failed

// Records why the open failed: errno's text, none for a file that does not exist.
FILE* refuse_open(int error) {
    open_failure = error == ENOENT ? nullptr : std::strerror(error);
    return nullptr;
}
}

const char* sys_getenv(const char* name) { return std::getenv(name); }

void sys_write_descriptor(int fd, const char* data, std::size_t n) { write_fully(fd, data, n); }

void sys_write_stream(int stream, const char* data, std::size_t n) {
    FILE* f = stream == STREAM_ERR ? stderr : stdout;
    std::fwrite(data, 1, n, f);
    std::fflush(f);
}

FILE* sys_read_memory(const char* data, std::size_t n) { return fmemopen(const_cast<char*>(data), n, "r"); }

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
    open_failure = nullptr;
    if (fstatat(from, path, &st, 0) != 0) return refuse_open(errno);
    if (S_ISDIR(st.st_mode)) return refuse_open(EISDIR);
    if (!S_ISREG(st.st_mode)) {
        open_failure = "Not a regular file";
        return nullptr;
    }
    // The process's own descriptors, the file's and the directory's, are close-on-exec and
    // numbered above the caller's.
    int fd = own_descriptor(openat(from, path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd < 0) return refuse_open(errno);
    int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        int error = errno;
        close(fd);
        return refuse_open(S_ISREG(st.st_mode) ? error : EISDIR);
    }
    FILE* file = fdopen(fd, "r");
    if (!file) {
        int error = errno;
        close(fd);
        return refuse_open(error);
    }
    return file;
}

const char* sys_open_failure() { return open_failure; }

void sys_hold_data_directory() {
    if (data_directory >= 0) close(data_directory);
    data_directory = open_current_directory();
}

