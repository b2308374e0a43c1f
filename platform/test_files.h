// For tests: the few system calls their fixtures make, in one form for every platform: a
// temporary directory, an environment variable set or removed, a directory made, a symbolic
// link made, a stream collecting what is written into it, and what the system allows. Each
// platform has its own source for them (posix_test_files.cpp, windows_test_files.cpp).
#pragma once
#include <cstdio>
#include <string>

// Makes a fresh temporary directory and returns its path ("" when none could be made).
std::string test_make_temp_dir();

// Sets the environment variable name to value, or removes it with nullptr.
void test_set_env(const char* name, const char* value);
inline void test_unset_env(const char* name) { test_set_env(name, nullptr); }

// Makes the directory path (its parent exists); 0 when it was made.
int test_make_dir(const char* path);

// Whether the system gives tests symbolic links (Windows grants them to administrators
// and developer mode only).
bool test_have_symlinks();

// Makes link a symbolic link to target; 0 when it was made.
int test_make_symlink(const char* target, const char* link);

// Whether commands run through sh, whose characters ;&|`$()<>\n the tests' tables of
// shell-active text list (cmd.exe's are others, checked with the Windows system's tests).
bool test_commands_run_by_sh();

// Whether paths are POSIX paths: of any length, slashes repeated at will, and names that
// keep trailing blanks (Windows stops a path at 260 characters and drops the blanks).
bool test_paths_are_posix();

// The name of the device that discards what is written to it.
const char* test_null_device();

// A stream collecting what is written into it; text() closes it and gives it all.
class TestOutputStream {
public:
    TestOutputStream();
    ~TestOutputStream();
    TestOutputStream(const TestOutputStream&) = delete;
    TestOutputStream& operator=(const TestOutputStream&) = delete;
    FILE* file() const { return file_; }
    const std::string& text() {
        close();
        return text_;
    }

private:
    void close();
    FILE* file_ = nullptr;
    char* buffer_ = nullptr;
    std::size_t length_ = 0;
    std::string text_;
};
