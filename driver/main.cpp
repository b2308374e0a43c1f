// menurun's start: the terminal console, the nested runs, one run of the command line.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/memory.h"
#include "datafile/reader.h"
#include "driver/driver.h"
#include "lex/words.h"
#include "platform/arguments.h"
#include "platform/native_console.h"
#include "platform/system.h"
#include "program/run_state.h"

int main(int argc, char** argv) {
    arguments_as_text(&argc, &argv);
    // Puts the terminal back when main returns; its exit hook and signal handlers do it on
    // every other way out.
    NativeConsole terminal;
    console_install(&terminal);
    run.nested_run = run_main;

    char fallback_name[] = "menurun";
    char* fallback_argv[] = {fallback_name, nullptr};
    if (argc < 1 || argv == nullptr || argv[0] == nullptr) {
        argc = 1;
        argv = fallback_argv;
    }
    if (argc > INT16_MAX) argc = INT16_MAX;

    // A program installed under a mode word's name would be taken for a nested run of that
    // mode: "./menu" is the same program and names the same default data file.
    std::unique_ptr<char[]> program;
    if (lookup_word(argv[0], section_words) >= 0) {
        std::size_t length = std::strlen(argv[0]);
        program = alloc_text(length + 3);
        if (program) {
            std::memcpy(program.get(), "./", 2);
            std::memcpy(program.get() + 2, argv[0], length);
            argv[0] = program.get();
        }
    }

    int result = run_main(static_cast<int16_t>(argc), argv);
    terminal.restore();
    return exit_status(result);
}

// The program throws nothing itself; what the standard library can throw is its allocation
// failure (a container of the terminal console growing when memory runs out). The library's
// default handler would print its message, link the C++ name demangler (some 45 kB) into the
// static program and abort; this one says that memory ran out and ends with EXIT_FAILED_RUN,
// the status of a run that failed, through exit, whose hooks give the terminal back. No standard call
// does it: std::set_terminate replaces the handler only once the program runs, and the
// default one, the library's starting value, stays linked. Only GCC's library has this
// handler; with another the program keeps that library's own.
#if defined(__GLIBCXX__)
namespace __gnu_cxx {
void __verbose_terminate_handler() {
    static const char message[] = "menurun: no memory\n";
    sys_write(STREAM_ERR, message, sizeof message - 1);
    std::exit(EXIT_FAILED_RUN);
}
}  // namespace __gnu_cxx
#endif
