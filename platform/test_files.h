// For tests: the few system calls their fixtures make, in one form for every platform: an
// environment variable set or removed, a directory made, a symbolic link made, a stream
// collecting what is written into it. Only this header knows which system it builds for.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <direct.h>
#include <process.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

// Makes a fresh temporary directory and returns its path ("" when none could be made).
inline std::string test_make_temp_dir() {
#if defined(_WIN32)
    std::error_code failed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path made = std::filesystem::temp_directory_path(failed) /
            ("menurun-test-" + std::to_string(_getpid()) + "-" + std::to_string(std::rand()));
        if (std::filesystem::create_directory(made, failed)) return made.generic_string();
    }
    return "";
#else
    char pattern[] = "/tmp/menurun-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? made : "";
#endif
}

// Sets the environment variable name to value, or removes it with nullptr.
inline void test_set_env(const char* name, const char* value) {
#if defined(_WIN32)
    // An empty value removes the variable here.
    _putenv_s(name, value ? value : "");
#else
    if (value) setenv(name, value, 1);
    else unsetenv(name);
#endif
}
inline void test_unset_env(const char* name) { test_set_env(name, nullptr); }

// Makes the directory path (its parent exists); 0 when it was made.
inline int test_make_dir(const char* path) {
#if defined(_WIN32)
    return _mkdir(path);
#else
    return mkdir(path, 0777);
#endif
}

// Whether the system gives tests symbolic links (Windows grants them to administrators
// and developer mode only).
#if defined(_WIN32)
inline constexpr bool test_have_symlinks = false;
#else
inline constexpr bool test_have_symlinks = true;
#endif

// Whether commands run through sh, whose characters ;&|`$()<>\n the tests' tables of
// shell-active text list (cmd.exe's are others, checked with the Windows system's tests).
#if defined(_WIN32)
inline constexpr bool test_commands_run_by_sh = false;
#else
inline constexpr bool test_commands_run_by_sh = true;
#endif

// Whether paths are POSIX paths: of any length, slashes repeated at will, and names that
// keep trailing blanks (Windows stops a path at 260 characters and drops the blanks).
#if defined(_WIN32)
inline constexpr bool test_paths_are_posix = false;
#else
inline constexpr bool test_paths_are_posix = true;
#endif

// The name of the device that discards what is written to it.
#if defined(_WIN32)
inline constexpr const char* test_null_device = "NUL";
#else
inline constexpr const char* test_null_device = "/dev/null";
#endif

// Makes link a symbolic link to target; 0 when it was made.
inline int test_make_symlink([[maybe_unused]] const char* target, [[maybe_unused]] const char* link) {
#if defined(_WIN32)
    return -1;
#else
    return symlink(target, link);
#endif
}

// A stream collecting what is written into it; text() gives it all once the stream is
// closed by close().
class TestOutputStream {
public:
    TestOutputStream() {
#if defined(_WIN32)
        file_ = std::tmpfile();
#else
        file_ = open_memstream(&buffer_, &length_);
#endif
    }
    ~TestOutputStream() {
        close();
        std::free(buffer_);
    }
    TestOutputStream(const TestOutputStream&) = delete;
    TestOutputStream& operator=(const TestOutputStream&) = delete;
    FILE* file() const { return file_; }
    // Closes the stream and keeps what was written.
    void close() {
        if (!file_) return;
#if defined(_WIN32)
        std::fflush(file_);
        std::rewind(file_);
        char chunk[4096];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file_)) > 0;) text_.append(chunk, got);
        std::fclose(file_);
#else
        std::fclose(file_);
        if (buffer_) text_.assign(buffer_, length_);
#endif
        file_ = nullptr;
    }
    const std::string& text() {
        close();
        return text_;
    }

private:
    FILE* file_ = nullptr;
    char* buffer_ = nullptr;
    std::size_t length_ = 0;
    std::string text_;
};
