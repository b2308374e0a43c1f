// Figures of whole runs on the memory console: script lines per second, the time to the
// first frame of a menu, and the peak memory of the process. Prints; asserts nothing.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "driver/driver.h"
#include "platform/memory_console.h"
#include "program/run_state.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int16_t run_section(const char* mode, const char* section) {
    char mode_word[16];
    char name[64];
    std::snprintf(mode_word, sizeof mode_word, "%s", mode);
    std::snprintf(name, sizeof name, "%s", section);
    char* argv[] = {mode_word, name, nullptr};
    return run_main(2, argv);
}

}  // namespace

int main(int argc, char** argv) {
    const char* demo = argc > 1 ? argv[1] : "examples/demo.dat";
    char dir[] = "/tmp/menurun-bench-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    std::string data = std::string(dir) + "/bench.dat";
    const int rounds = 20000;
    std::ofstream(data) << "script loop\n"
                           "set n type int 0\n"
                           ":top\n"
                           "set n type int $n + 1\n"
                           "if not issame $n "
                        << rounds << " goto top\n";

    MemoryConsole con;
    con.on_no_keys = [](MemoryConsole&) { return KEY_ESC; };
    console_install(&con);
    run.nested_run = run_main;

    // Each round runs two lines: the set and the if with its goto.
    std::snprintf(run.data_file_path, sizeof run.data_file_path, "%s", data.c_str());
    auto start = Clock::now();
    run_section("script", "loop");
    double elapsed = seconds_since(start);
    std::printf("script lines per second: %.0f (%d lines in %.3f s)\n", 2.0 * rounds / elapsed,
                2 * rounds, elapsed);

    // The first frame: from the run's start to its first wait for a key.
    std::snprintf(run.data_file_path, sizeof run.data_file_path, "%s", demo);
    double first_frame = 0;
    start = Clock::now();
    con.on_key_wait = [&](MemoryConsole&) {
        if (first_frame == 0) first_frame = seconds_since(start);
    };
    run_section("menu", "main");
    std::printf("time to the first frame of the demo: %.3f ms\n", first_frame * 1000);

    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory of the process: %ld KiB\n", usage.ru_maxrss);
    unlink(data.c_str());
    rmdir(dir);
    return 0;
}
