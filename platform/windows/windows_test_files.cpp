// The tests' system calls on Windows.
#include "platform/test_files.h"

#include <direct.h>
#include <process.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

// create_directory gives false for a name already taken as well as for an error, so either one
// draws another number, up to 100 times; after that the result is empty. The path comes back with
// forward slashes.
std::string test_make_temp_dir() {
    std::error_code failed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path made = std::filesystem::temp_directory_path(failed) /
            ("menurun-test-" + std::to_string(_getpid()) + "-" + std::to_string(std::rand()));
        if (std::filesystem::create_directory(made, failed)) return made.generic_string();
    }
    return "";
}

// An empty value removes the variable here.
void test_set_env(const char* name, const char* value) { _putenv_s(name, value ? value : ""); }

int test_make_dir(const char* path) { return _mkdir(path); }

bool test_have_symlinks() { return false; }

int test_make_symlink(const char*, const char*) { return -1; }

bool test_commands_run_by_sh() { return false; }

bool test_paths_are_posix() { return false; }

const char* test_null_device() { return "NUL"; }

// No memory stream here: a temporary file, read back when it is closed.
TestOutputStream::TestOutputStream() : file_(std::tmpfile()) {}

TestOutputStream::~TestOutputStream() { close(); }

// Moves what was written into text_ and gives the file up. The flush and rewind must stand between
// the last write and the first read of the one stream. A second call, as from the destructor,
// finds file_ null and leaves text_ as it is.
void TestOutputStream::close() {
    if (!file_) return;
    std::fflush(file_);
    std::rewind(file_);
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file_)) > 0;) text_.append(chunk, got);
    std::fclose(file_);
    file_ = nullptr;
}
