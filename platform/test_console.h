// For tests: a fresh MemoryConsole installed for the lifetime of an object (the allocation
// hooks cleared on both ends), a temporary directory for data files, and a process short of
// descriptors.
#pragma once
#if !defined(_WIN32)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/memory.h"
#include "console/keys.h"
#include "platform/memory_console.h"
#include "platform/test_files.h"
#include "text/code_pages.h"
#include "text/locale_text.h"
#include "text/utf8.h"

// The key code of a character beyond ASCII typed on a terminal: the character, marked.
constexpr KeyCode typed_key(uint32_t ch) { return KEY_CHARACTER | ch; }

// Cells' characters (code page 437, as MemoryConsole::text gives them) as the UTF-8 text of
// their glyphs, so that a test writes the screen it expects as it looks: "╔══╗". The line
// feeds between the rows stay line feeds.
inline std::string utf8_text(const std::string& cells) {
    std::string text;
    for (char c : cells) {
        if (c == '\n') {
            text += '\n';
            continue;
        }
        char glyph[UTF8_CHAR_MAX];
        text.append(glyph, static_cast<std::size_t>(utf8_encode_char(cp437_unicode[static_cast<uint8_t>(c)], glyph)));
    }
    return text;
}

struct InstalledConsole {
    MemoryConsole con;
    Console* previous;
    InstalledConsole() : previous(console()) {
        mem_reset_hooks();
        console_install(&con);
    }
    ~InstalledConsole() {
        console_install(previous);
        mem_reset_hooks();
    }
    InstalledConsole(const InstalledConsole&) = delete;
    InstalledConsole& operator=(const InstalledConsole&) = delete;
};

// An environment variable set (or, with nullptr, removed) for the lifetime of an object.
struct EnvironmentSetting {
    std::string name;
    std::string old;
    bool had;
    EnvironmentSetting(const char* n, const char* value) : name(n) {
        const char* o = std::getenv(n);
        had = o != nullptr;
        if (had) old = o;
        test_set_env(n, value);
    }
    ~EnvironmentSetting() { test_set_env(name.c_str(), had ? old.c_str() : nullptr); }
    EnvironmentSetting(const EnvironmentSetting&) = delete;
    EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;
};

// The text edge's locale decision forced for the lifetime of an object, whatever the
// environment the tests run in.
struct ForcedLocale {
    explicit ForcedLocale(bool utf8) { locale_force_utf8(utf8 ? 1 : 0); }
    ~ForcedLocale() { locale_force_utf8(-1); }
    ForcedLocale(const ForcedLocale&) = delete;
    ForcedLocale& operator=(const ForcedLocale&) = delete;
};

// The text's code page forced to a DOS page for the lifetime of an object.
struct ForcedCodePage {
    explicit ForcedCodePage(int16_t number) { text_force_code_page(code_page_by_number(number)); }
    ~ForcedCodePage() { text_force_code_page(nullptr); }
    ForcedCodePage(const ForcedCodePage&) = delete;
    ForcedCodePage& operator=(const ForcedCodePage&) = delete;
};

// A fresh temporary directory, removed with what it holds.
struct TempDir {
    std::string path;
    TempDir() : path(test_make_temp_dir()) {}
    ~TempDir() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // Writes text into the file name of the directory and returns its path.
    std::string write(const char* name, const std::string& text) const {
        std::string file = path + "/" + name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
};

// Holds the process, for the lifetime of an object, to `spare` descriptors more than it has
// open now: with none spare the next open fails; with one, no pipe can be made, but a
// program started (the process's own descriptors closed at its start) can still load.
// Windows has no such limit to lower: there `possible` is false and the object does
// nothing, and the tests that need it are skipped.
#if defined(_WIN32)
struct FewDescriptors {
    static constexpr bool possible = false;
    explicit FewDescriptors(int) {}
    FewDescriptors(const FewDescriptors&) = delete;
    FewDescriptors& operator=(const FewDescriptors&) = delete;
};
#else
struct FewDescriptors {
    static constexpr bool possible = true;
    struct rlimit saved = {};
    explicit FewDescriptors(int spare) {
        getrlimit(RLIMIT_NOFILE, &saved);
        int next = dup(0);
        if (next >= 0) close(next);
        struct rlimit few = saved;
        few.rlim_cur = static_cast<rlim_t>(next + spare);
        setrlimit(RLIMIT_NOFILE, &few);
    }
    ~FewDescriptors() { setrlimit(RLIMIT_NOFILE, &saved); }
    FewDescriptors(const FewDescriptors&) = delete;
    FewDescriptors& operator=(const FewDescriptors&) = delete;
};
#endif
