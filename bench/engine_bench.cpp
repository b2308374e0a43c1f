// Figures of the script engine and the section lookup, each beside its reference in the
// same run: the counting loop against dash and bash, scripts that create many variables,
// and reading past 10000 sections against a plain fgets loop over the same file.
// Prints; asserts nothing.
//   engine_bench                   all figures (wall-clock, medians of 5 rounds)
//   engine_bench write DIR         writes the data files and the shell loop into DIR
//   engine_bench run FILE SECTION  runs one script section once (for instruction counts)
//   engine_bench paths             only the figures of the fast paths, each switched alone
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "platform/memory_console.h"
#include "program/fast_paths.h"
#include "program/run_state.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int LOOP_PASSES = 100000;  // ten outer rounds of 10000 inner passes
constexpr int LOOKUP_SECTIONS = 10000;
constexpr int LOOP_ROUNDS = 9;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool write_file(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::fwrite(text.data(), 1, text.size(), f);
    return std::fclose(f) == 0;
}

// The counting loop: `set N $N + 1` and the test with its goto make one pass; rounds of
// 10000 passes. Two sections: "count" of ten rounds, "count1" of one.
std::string loop_script(const char* name, int rounds) {
    return std::string("script ") + name + "\n"
           "set M type int 0\n"
           ":outer\n"
           "set N type int 0\n"
           ":inner\n"
           "set N $N + 1\n"
           "if not issame $N 10000 goto inner\n"
           "set M $M + 1\n"
           "if not issame $M " + std::to_string(rounds) + " goto outer\n";
}

// A script that creates count variables V1 .. Vcount, one per pass.
std::string variables_script(int count) {
    return "script vars\n"
           "set I type int 0\n"
           ":next\n"
           "set I $I + 1\n"
           "set V$I type int $I\n"
           "if not issame $I " + std::to_string(count) + " goto next\n";
}

// The counting loop (100000 passes) with a line that no kept command takes: `set T $S` pastes a string, so
// the line is substituted and read as text at every pass, as most lines of a real script are.
std::string text_loop_script() {
    return "script text\n"
           "set S type str abc\n"
           "set M type int 0\n"
           ":outer\n"
           "set N type int 0\n"
           ":inner\n"
           "set N $N + 1\n"
           "set T $S\n"
           "if not issame $N 10000 goto inner\n"
           "set M $M + 1\n"
           "if not issame $M 10 goto outer\n";
}

// A menu whose entry runs the last of 10000 small script sections.
std::string lookup_file() {
    std::string text = "menu main\nitem \"&Last\" script s" + std::to_string(LOOKUP_SECTIONS - 1) + "\n";
    for (int i = 0; i < LOOKUP_SECTIONS; ++i) {
        std::string n = std::to_string(i);
        text += "script s" + n + "\nset result s" + n + "\nreturn\n";
    }
    return text;
}

// The same count in a shell; N comes from the first argument, 100000 without one.
const char* const SHELL_LOOP = "N=${1:-100000}; n=0; while [ $n -lt $N ]; do n=$((n+1)); done\n";

bool write_all(const std::string& dir) {
    return write_file(dir + "/loop.dat", loop_script("count", 10) + loop_script("count1", 1)) && write_file(dir + "/vars8000.dat", variables_script(8000)) &&
           write_file(dir + "/vars32000.dat", variables_script(32000)) &&
           write_file(dir + "/text.dat", text_loop_script()) &&
           write_file(dir + "/lookup.dat", lookup_file()) && write_file(dir + "/loop.sh", SHELL_LOOP);
}

MemoryConsole console;

// Runs one script section of the data file as `menurun -f FILE script SECTION` would.
int16_t run_script_section(const std::string& file, const char* section) {
    std::snprintf(run.data_file_path, sizeof run.data_file_path, "%s", file.c_str());
    char mode[] = "script";
    char name[64];
    std::snprintf(name, sizeof name, "%s", section);
    char* argv[] = {mode, name, nullptr};
    return run_main(2, argv);
}

void install_console() {
    console.on_no_keys = [](MemoryConsole&) { return KEY_ESC; };
    console_install(&console);
    run.nested_run = run_main;
}

// Wall-clock seconds of a child process: the shell given the script file.
double time_program(const char* program, const std::string& script) {
    auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        execlp(program, program, script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return seconds_since(start);
}

double median(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

template <class F>
double median_of_5(F f) {
    double t[5];
    for (double& x : t) x = f();
    std::sort(t, t + 5);
    return t[2];
}

// Reads the file with fgets into a buffer of the reader's size, as the baseline of the
// lookup; the last line it read goes into last.
double fgets_pass(const std::string& path) {
    auto start = Clock::now();
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return -1;
    char line[512];
    unsigned long lines = 0;
    while (std::fgets(line, sizeof line, f)) ++lines;
    std::fclose(f);
    double elapsed = seconds_since(start);
    return lines > 0 ? elapsed : -1;
}

void print_rate(const char* who, double seconds) {
    if (seconds < 0) {
        std::printf("  %-34s not available\n", who);
        return;
    }
    std::printf("  %-34s %10.0f passes/s  (%.3f s)\n", who, LOOP_PASSES / seconds, seconds);
}

// The fast paths, each by its switch in FastPaths.
struct PathSwitch {
    const char* name;
    bool FastPaths::*field;
};
constexpr PathSwitch PATH_SWITCHES[] = {
    {"name_index", &FastPaths::name_index},
    {"line_index", &FastPaths::line_index},
    {"kept_lines", &FastPaths::kept_lines},
};

// Every fast path on or off, and then the one switch turned the other way.
FastPaths paths_with(bool all_on, const PathSwitch* turned) {
    FastPaths paths = all_on ? FastPaths{} : plain_paths();
    if (turned != nullptr) paths.*(turned->field) = !all_on;
    return paths;
}

double timed_run(const std::string& file, const char* section) {
    auto start = Clock::now();
    run_script_section(file, section);
    return seconds_since(start);
}

// Each fast path alone: switched off with the others on, and on with the others off, in
// interleaved rounds, over the counting loop, the loop with a line read as text, and the
// script that creates 8000 variables.
void print_fast_paths(const std::string& base) {
    struct Setting {
        std::string label;
        FastPaths paths;
        std::vector<double> loop, text, vars;
    };
    std::vector<Setting> settings;
    settings.push_back({"all on", FastPaths{}, {}, {}, {}});
    for (const PathSwitch& s : PATH_SWITCHES) settings.push_back({std::string(s.name) + " off", paths_with(true, &s), {}, {}, {}});
    settings.push_back({"all off", plain_paths(), {}, {}, {}});
    for (const PathSwitch& s : PATH_SWITCHES) settings.push_back({std::string(s.name) + " alone", paths_with(false, &s), {}, {}, {}});
    for (int round = 0; round < LOOP_ROUNDS; ++round) {
        for (Setting& s : settings) {
            fast_paths = s.paths;
            s.loop.push_back(timed_run(base + "/loop.dat", "count"));
            s.text.push_back(timed_run(base + "/text.dat", "text"));
            s.vars.push_back(timed_run(base + "/vars8000.dat", "vars"));
        }
    }
    fast_paths = FastPaths{};
    std::printf("fast paths, each switched alone (medians of %d interleaved rounds):\n", LOOP_ROUNDS);
    std::printf("  %-18s %16s %16s %14s\n", "paths", "loop passes/s", "text passes/s", "8000 vars s");
    for (const Setting& s : settings)
        std::printf("  %-18s %16.0f %16.0f %14.4f\n", s.label.c_str(), LOOP_PASSES / median(s.loop),
                    LOOP_PASSES / median(s.text), median(s.vars));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "write") == 0) return write_all(argv[2]) ? 0 : 1;
    install_console();
    if (argc == 4 && std::strcmp(argv[1], "run") == 0) return run_script_section(argv[2], argv[3]) == 0 ? 0 : 1;

    char dir[] = "/tmp/menurun-engine-XXXXXX";
    if (!mkdtemp(dir) || !write_all(dir)) return 1;
    std::string base = dir;
    if (argc == 2 && std::strcmp(argv[1], "paths") == 0) {
        print_fast_paths(base);
        std::string clean = "rm -rf '" + base + "'";
        return std::system(clean.c_str()) == 0 ? 0 : 1;
    }

    // Interleaved rounds, so that a change in the machine's speed during the run touches
    // every program alike.
    std::printf("counting loop, %d passes (medians of %d interleaved rounds):\n", LOOP_PASSES, LOOP_ROUNDS);
    std::vector<double> ours_t, dash_t, bash_t;
    for (int round = 0; round < LOOP_ROUNDS; ++round) {
        auto start = Clock::now();
        run_script_section(base + "/loop.dat", "count");
        ours_t.push_back(seconds_since(start));
        dash_t.push_back(time_program("dash", base + "/loop.sh"));
        bash_t.push_back(time_program("bash", base + "/loop.sh"));
    }
    double ours = median(ours_t), dash = median(dash_t), bash = median(bash_t);
    print_rate("menurun", ours);
    print_rate("dash", dash);
    print_rate("bash", bash);
    if (dash > 0) std::printf("  menurun / dash: %.1fx\n", dash / ours);

    std::printf("scripts that create many variables:\n");
    for (int count : {8000, 32000}) {
        std::string file = base + "/vars" + std::to_string(count) + ".dat";
        auto start = Clock::now();
        run_script_section(file, "vars");
        std::printf("  %5d variables: %.3f s\n", count, seconds_since(start));
    }

    std::printf("lookup of the last of %d sections (medians of 5):\n", LOOKUP_SECTIONS);
    std::string lookup = base + "/lookup.dat";
    double first = median_of_5([&] {
        auto start = Clock::now();
        run_script_section(lookup, "s0");
        return seconds_since(start);
    });
    double last = median_of_5([&] {
        auto start = Clock::now();
        run_script_section(lookup, "s9999");
        return seconds_since(start);
    });
    double baseline = median_of_5([&] { return fgets_pass(lookup); });
    std::printf("  menurun, last section beyond the first: %8.3f ms\n", (last - first) * 1000);
    std::printf("  fgets loop over the whole file:         %8.3f ms\n", baseline * 1000);
    if (baseline > 0) std::printf("  menurun / fgets: %.2fx\n", (last - first) / baseline);

    print_fast_paths(base);

    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory of the bench process: %ld KiB\n", usage.ru_maxrss);
    std::string clean = "rm -rf '" + base + "'";
    return std::system(clean.c_str()) == 0 ? 0 : 1;
}
