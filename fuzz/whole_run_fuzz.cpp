// A whole run in process on a memory console: the data file and the keys from the input,
// commands and directories recorded instead of done, nested runs through run_main. When the
// keys run out, Esc and a few plain keys are typed so that every menu, field and message can
// end; a run that still waits after those is given up. Data files holding a label are left
// out, since a goto loop without keys is a run that rightly never ends.
//   byte 0   bit 0: -d (the dump of every menu); bit 1: the locale is UTF-8
//   then     the section argument up to a NUL (empty: none), the data file up to a NUL,
//            then the keys, one byte each (see key_of)
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "datafile/reader.h"
#include "driver/driver.h"
#include "fuzz/fuzz_support.h"
#include "lex/words.h"
#include "platform/keys.h"
#include "platform/locale_text.h"
#include "platform/memory.h"
#include "platform/memory_console.h"
#include "program/run_state.h"
#include "vars/variables.h"

namespace {

constexpr int NESTED_RUN_LIMIT = 64;  // nested runs of one input; the rest are refused
constexpr int EXTRA_KEY_LIMIT = 400;  // keys typed after the input's before the run is given up

const uint16_t special_keys[] = {
    KEY_UP,    KEY_DOWN, KEY_LEFT, KEY_RIGHT,  KEY_HOME,       KEY_END,      KEY_PGUP,   KEY_PGDN,
    KEY_INSERT, KEY_DELETE, KEY_BACKTAB, KEY_F1, KEY_F2,      KEY_F3,       KEY_F4,     KEY_F5,
    KEY_F6,    KEY_F7,   KEY_F8,   KEY_F9,     KEY_F10,        KEY_ENTER,    KEY_TAB,    KEY_BACKSPACE,
    KEY_ESC,   KEY_CTRL_ENTER, KEY_CTRL_C, KEY_CTRL_D, KEY_F11, KEY_F12,      KEY_ENTER,  KEY_DOWN,
};
static_assert(sizeof special_keys / sizeof special_keys[0] == 32);

// Bytes below 32 are the special keys above, printable ASCII its key, 0x80-0x99 Alt and a
// letter, and every other byte that character with no scan code.
uint16_t key_of(uint8_t b) {
    if (b < 32) return special_keys[b];
    if (b < 127) return key_for_char(b);
    if (b >= 0x80 && b < 0x80 + 26) return key_for_alt_letter(static_cast<uint8_t>('a' + b - 0x80));
    return b;
}

struct GivenUp {};

int nested_runs = 0;

int16_t counted_run(int16_t argc, char** argv) {
    if (++nested_runs > NESTED_RUN_LIMIT) return -1;
    return run_main(argc, argv);
}

// Whether a line of the data file, as the loader reads it, is a label.
bool holds_label(std::string& text) {
    MemoryFile file(text);
    char line[LINE_BUFFER_SIZE];
    while (read_line(file.file, line, LINE_BUFFER_SIZE))
        if (*skip_blanks(line) == ':') return true;
    return false;
}

std::string data_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/menurun-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    data_path = std::string(pattern) + "/run.dat";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (data_path.empty()) LLVMFuzzerInitialize(nullptr, nullptr);
    FuzzInput in{data, size};
    uint8_t flags = in.byte();
    bool dump = flags & 1;
    locale_force_utf8(flags & 2 ? 1 : 0);
    std::string section = in.part();
    std::string text = in.part();
    std::string keys = in.rest();
    if (text.size() > 65536 || holds_label(text)) return 0;
    {
        FILE* f = std::fopen(data_path.c_str(), "w");
        if (!f) std::abort();
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }

    MemoryConsole con;
    for (char k : keys)
        if (uint16_t key = key_of(static_cast<uint8_t>(k))) con.push_key(key);
    int extra = 0;
    con.on_no_keys = [&extra](MemoryConsole&) -> uint16_t {
        static const uint16_t ending[] = {KEY_ESC, key_for_char('a'), key_for_char('A'), key_for_char('0'),
                                          KEY_ENTER};
        if (extra >= EXTRA_KEY_LIMIT) throw GivenUp{};
        return ending[extra++ % 5];
    };
    std::vector<std::string> done;
    con.on_command = [&done](const char* command, CommandMode) {
        done.push_back(command ? command : "");
        return 0;
    };
    con.on_mkdir = [&done](const char* path) -> int16_t {
        done.push_back(path);
        return 0;
    };
    Console* previous = console();
    console_install(&con);
    run = RunState{};
    run.nested_run = counted_run;
    nested_runs = 0;

    std::vector<std::string> args = {"menurun", "-f", data_path};
    if (dump) args.push_back("-d");
    if (!section.empty()) args.push_back(section);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    bool ended = true;
    try {
        run_main(static_cast<int16_t>(args.size()), argv.data());
    } catch (const GivenUp&) {
        ended = false;
    }
    if (ended) {
        // A run that ended has unwound every nested run and freed its variables.
        FUZZ_CHECK(run.nesting_depth == 0);
        FUZZ_CHECK(first_variable() == nullptr);
    }
    free_variables();
    run = RunState{};
    console_install(previous);
    locale_force_utf8(-1);
    return 0;
}
