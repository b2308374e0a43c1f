// The tests' system calls on POSIX systems.
#include "platform/test_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

// Serves the tests' needs for directories, links, environment settings and an in-memory output
// stream straight from POSIX calls, an empty name standing for a temporary directory that could
// not be made.
std::string test_make_temp_dir() {
    char pattern[] = "/tmp/menurun-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? made : "";
}

void test_set_env(const char* name, const char* value) {
    if (value) setenv(name, value, 1);
    else unsetenv(name);
}

int test_make_dir(const char* path) { return mkdir(path, 0777); }

bool test_have_symlinks() { return true; }

int test_make_symlink(const char* target, const char* link) { return symlink(target, link); }

bool test_commands_run_by_sh() { return true; }

bool test_paths_are_posix() { return true; }

const char* test_null_device() { return "/dev/null"; }

TestOutputStream::TestOutputStream() : file_(open_memstream(&buffer_, &length_)) {}

TestOutputStream::~TestOutputStream() {
    // The stream goes first, as it writes into buffer_ until it is closed.
    close();
    std::free(buffer_);
}

void TestOutputStream::close() {
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
    // open_memstream guarantees the buffer and length only after a flush or close, so the copy
    // follows fclose.
    if (buffer_) text_.assign(buffer_, length_);
}
