// Menu figures on an 80 x 25 pseudo-terminal, each program measured in the same run in
// interleaved rounds (medians): menurun as built and installed (the C library shared, the
// C++ runtime linked in), the fully static menurun when given, the limit in both forms
// (menu_limit: a minimal program drawing the same 10-entry menu, linked statically, and
// when given the same program linked dynamically against the C library), and dialog and
// whiptail when they are installed. Each menurun is put beside the limit of its own form
// and beside the static limit: the dynamic limit's own ratio is what dynamic linking costs.
//   first frame      from the start of the process to the last byte of its first drawing
//                    (the drawing ends when the terminal has been quiet for 50 ms)
//   Down             bytes sent for moving the highlight one entry down
//   exit after Enter from Enter on the second entry to the end of the process
//   peak RSS         of the process after Down (VmHWM)
//   CPU              of the whole process (open, Down, Enter)
// and for menurun a whole run of a one-entry menu whose script returns at once (a menu of
// one entry runs it without a key: from the start to the end). Prints; asserts nothing.
//   menu_bench MENURUN MENU_LIMIT [STATIC-MENURUN [DYNAMIC-MENU_LIMIT]]
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>


#include <algorithm>
#include <climits>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int QUIET_MS = 50;
constexpr int ROUNDS = 11;

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

struct Child {
    pid_t pid = -1;
    int master = -1;
    Clock::time_point start;
    std::string pending;  // output not yet looked at for terminal requests
    bool application_cursor = false;  // the program asked for ESC O cursor keys
};

// Starts argv on a new pseudo-terminal of 80 x 25.
bool spawn(Child* child, const std::vector<std::string>& argv, const char* dir) {
    struct winsize size = {25, 80, 0, 0};
    child->start = Clock::now();
    child->pid = forkpty(&child->master, nullptr, nullptr, &size);
    if (child->pid < 0) return false;
    if (child->pid == 0) {
        if (dir && chdir(dir) != 0) _exit(127);
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        unsetenv("LC_ALL");
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return true;
}

// Answers what a terminal answers: the cursor position report and the alternate screen's
// mode request.
void answer_requests(Child* child, const char* data, std::size_t n) {
    child->pending.append(data, n);
    std::size_t set = child->pending.rfind("\x1b[?1h");
    std::size_t reset = child->pending.rfind("\x1b[?1l");
    if (set != std::string::npos && (reset == std::string::npos || reset < set)) child->application_cursor = true;
    if (reset != std::string::npos && (set == std::string::npos || set < reset)) child->application_cursor = false;
    for (;;) {
        std::size_t report = child->pending.find("\x1b[6n");
        std::size_t mode = child->pending.find("\x1b[?1049$p");
        if (report == std::string::npos && mode == std::string::npos) break;
        if (mode != std::string::npos && (report == std::string::npos || mode < report)) {
            if (write(child->master, "\x1b[?1049;1$y", 11) < 0) break;
            child->pending.erase(0, mode + 9);
        } else {
            if (write(child->master, "\x1b[1;1R", 6) < 0) break;
            child->pending.erase(0, report + 4);
        }
    }
    if (child->pending.size() > 16) child->pending.erase(0, child->pending.size() - 16);
}

// Reads until the terminal has been quiet for QUIET_MS after some output (or the end).
// Returns the bytes read; *last is the time of the last byte.
std::size_t read_burst(Child* child, Clock::time_point* last, bool* ended) {
    std::size_t total = 0;
    *ended = false;
    for (;;) {
        struct pollfd p = {child->master, POLLIN, 0};
        int r = poll(&p, 1, total == 0 ? 5000 : QUIET_MS);
        if (r <= 0) return total;
        char buf[65536];
        ssize_t n = read(child->master, buf, sizeof buf);
        if (n <= 0) {
            *ended = true;
            return total;
        }
        *last = Clock::now();
        total += static_cast<std::size_t>(n);
        answer_requests(child, buf, static_cast<std::size_t>(n));
    }
}

// Reads to the end of the process's output; the time it ended.
Clock::time_point read_to_end(Child* child) {
    for (;;) {
        struct pollfd p = {child->master, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) break;
        char buf[65536];
        ssize_t n = read(child->master, buf, sizeof buf);
        if (n <= 0) break;
        answer_requests(child, buf, static_cast<std::size_t>(n));
    }
    return Clock::now();
}

// The peak resident memory of the running process (after exec, unlike ru_maxrss, which
// also counts the forked copy of this program).
long peak_rss_kb(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
    FILE* f = std::fopen(path, "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    std::fclose(f);
    return kb;
}

struct Figures {
    double first_frame = -1, exit_after_enter = -1, cpu = -1, whole = -1;
    long rss = -1, down_bytes = -1;
};

bool send(Child* child, const char* keys) { return write(child->master, keys, std::strlen(keys)) >= 0; }

void finish(Child* child, Figures* f) {
    int status = 0;
    struct rusage usage = {};
    if (wait4(child->pid, &status, 0, &usage) == child->pid) {
        f->cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    }
    close(child->master);
}

// Open, Down, Enter on the second entry.
Figures menu_round(const std::vector<std::string>& argv, const char* dir) {
    Figures f;
    Child child;
    if (!spawn(&child, argv, dir)) return f;
    Clock::time_point last = child.start;
    bool ended = false;
    if (read_burst(&child, &last, &ended) > 0 && !ended) {
        f.first_frame = ms_between(child.start, last);
        send(&child, child.application_cursor ? "\x1bOB" : "\x1b[B");  // as a terminal sends Down
        f.down_bytes = static_cast<long>(read_burst(&child, &last, &ended));
        f.rss = peak_rss_kb(child.pid);
        auto enter = Clock::now();
        send(&child, "\r");
        f.exit_after_enter = ms_between(enter, read_to_end(&child));
    }
    finish(&child, &f);
    return f;
}

// A menu of one entry runs that entry at once: from the start to the end of the process.
Figures whole_round(const std::vector<std::string>& argv, const char* dir) {
    Figures f;
    Child child;
    if (!spawn(&child, argv, dir)) return f;
    f.whole = ms_between(child.start, read_to_end(&child));
    finish(&child, &f);
    return f;
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool on_path(const char* program) {
    std::string probe = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

const char* const MENU_DATA =
    "menu main at 4,18 dims 14,44 name \" bench \"\n"
    "background blue\n"
    "textcolor btwhite\n"
    "item \"Entry one\" return 1\nitem \"Entry two\" return 2\nitem \"Entry three\" return 3\n"
    "item \"Entry four\" return 4\nitem \"Entry five\" return 5\nitem \"Entry six\" return 6\n"
    "item \"Entry seven\" return 7\nitem \"Entry eight\" return 8\nitem \"Entry nine\" return 9\n"
    "item \"Entry ten\" return 10\n";

const char* const SCRIPT_DATA =
    "menu main\n"
    "set r type int 0\n"
    "item \"&Run\" script \"quick r\" return r\n"
    "script quick\n"
    "return 1\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: menu_bench MENURUN MENU_LIMIT [STATIC-MENURUN [DYNAMIC-MENU_LIMIT]]\n");
        return 2;
    }
    // The programs run in the data files' directory: their paths are made absolute first.
    char menurun[PATH_MAX], limit[PATH_MAX], menurun_static[PATH_MAX] = "", limit_dynamic[PATH_MAX] = "";
    char* const paths[] = {menurun, limit, menurun_static, limit_dynamic};
    for (int i = 1; i < argc && i <= 4; ++i) {
        if (!realpath(argv[i], paths[i - 1])) {
            std::fprintf(stderr, "menu_bench: %s not found\n", argv[i]);
            return 1;
        }
    }
    // A program file just written is mapped differently until it is written back: its
    // resident size would not be the one it settles at.
    sync();
    char dir[] = "/tmp/menurun-menu-bench-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    for (auto [name, text] : {std::pair{"/menu.dat", MENU_DATA}, std::pair{"/script.dat", SCRIPT_DATA}}) {
        FILE* f = std::fopen((std::string(dir) + name).c_str(), "w");
        if (!f) return 1;
        std::fputs(text, f);
        std::fclose(f);
    }

    // `own` names the limit of the program's own form (static or dynamic linking).
    struct Program {
        const char* name;
        std::vector<std::string> argv;
        std::vector<Figures> rounds;
        const char* own = nullptr;
    };
    std::vector<std::string> entries;
    for (int i = 1; i <= 10; ++i) {
        entries.push_back(std::to_string(i));
        entries.push_back("Entry " + std::to_string(i));
    }
    bool two_limits = limit_dynamic[0] != '\0';
    std::vector<Program> programs = {
        {"limit", {limit}, {}, nullptr},
        {"menurun", {menurun, "-f", "menu.dat"}, {}, two_limits ? "limit-dyn" : "limit"},
    };
    if (two_limits) programs.insert(programs.begin() + 1, {"limit-dyn", {limit_dynamic}, {}, "limit"});
    if (menurun_static[0] != '\0') programs.push_back({"static", {menurun_static, "-f", "menu.dat"}, {}, "limit"});
    for (const char* other : {"dialog", "whiptail"}) {
        if (!on_path(other)) continue;
        std::vector<std::string> a = {other, "--menu", "bench", "14", "44", "10"};
        a.insert(a.end(), entries.begin(), entries.end());
        programs.push_back({other, a, {}});
    }
    std::vector<double> whole, whole_static;
    for (int round = 0; round < ROUNDS; ++round) {
        for (Program& p : programs) p.rounds.push_back(menu_round(p.argv, dir));
        Figures w = whole_round({menurun, "-f", "script.dat"}, dir);
        if (w.whole >= 0) whole.push_back(w.whole);
        if (menurun_static[0] == '\0') continue;
        w = whole_round({menurun_static, "-f", "script.dat"}, dir);
        if (w.whole >= 0) whole_static.push_back(w.whole);
    }

    struct Medians {
        double frame = -1, exit = -1, rss = -1;
    };
    std::vector<std::pair<const char*, Medians>> seen;
    auto medians_of = [&seen](const char* name) {
        for (const auto& [n, m] : seen)
            if (std::strcmp(n, name) == 0) return m;
        return Medians{};
    };
    auto beside = [](const char* what, const Medians& m, const char* name, const Medians& l) {
        if (l.frame <= 0) return;
        std::printf("  %-10s beside the %s limit: first frame %.2fx, peak RSS %.2fx, exit %+.2f ms\n", what, name,
                    m.frame / l.frame, m.rss / l.rss, m.exit - l.exit);
    };
    std::printf("menus on an 80 x 25 pseudo-terminal, medians of %d interleaved rounds:\n", ROUNDS);
    std::printf("  %-10s %12s %10s %14s %10s %9s\n", "", "first frame", "Down", "exit (Enter)", "peak RSS", "CPU");
    double menurun_frame = -1, static_frame = -1;
    for (Program& p : programs) {
        std::vector<double> frame, exit, rss, cpu, down;
        for (const Figures& f : p.rounds) {
            if (f.first_frame < 0) continue;
            frame.push_back(f.first_frame);
            exit.push_back(f.exit_after_enter);
            rss.push_back(static_cast<double>(f.rss));
            cpu.push_back(f.cpu);
            down.push_back(static_cast<double>(f.down_bytes));
        }
        if (frame.empty()) {
            std::printf("  %-10s did not draw\n", p.name);
            continue;
        }
        Medians m = {median(frame), median(exit), median(rss)};
        seen.push_back({p.name, m});
        std::printf("  %-10s %9.2f ms %7.0f B %11.2f ms %7.0f kB %6.2f ms\n", p.name, m.frame, median(down), m.exit,
                    m.rss, median(cpu));
        if (std::strcmp(p.name, "menurun") == 0) menurun_frame = m.frame;
        if (std::strcmp(p.name, "static") == 0) static_frame = m.frame;
    }
    // Every program beside the limit of its own form, and a dynamic one beside the static
    // limit too.
    for (const Program& p : programs) {
        if (!p.own) continue;
        Medians m = medians_of(p.name);
        if (m.frame < 0) continue;
        bool dynamic_form = std::strcmp(p.own, "limit") != 0;
        beside(p.name, m, dynamic_form ? "dynamic" : "static", medians_of(p.own));
        if (dynamic_form) beside(p.name, m, "static", medians_of("limit"));
    }
    if (!whole.empty())
        std::printf("  one-entry menu whose script returns at once, whole run: %.2f ms (%.2fx menurun's first frame)\n",
                    median(whole), median(whole) / menurun_frame);
    if (!whole_static.empty())
        std::printf("  the same, static: %.2f ms (%.2fx the static first frame)\n", median(whole_static),
                    median(whole_static) / static_frame);
    std::string clean = std::string("rm -rf '") + dir + "'";
    return std::system(clean.c_str()) == 0 ? 0 : 1;
}
