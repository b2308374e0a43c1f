// menurun-tool: the companion of menurun for authors and tests.
//   sim         runs menurun on a simulated screen with given keys and prints the screen
//   scramble    writes a data file with every line scrambled
//   descramble  writes a data file with every line restored
//   check       reads every menu and script section as a run would and lists, by file and
//               line, what a run would show and the mistakes a run passes over
//   --version   the version, from the project's
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/memory.h"
#include "datafile/reader.h"
#include "driver/driver.h"
#include "lex/words.h"
#include "menu/parser.h"
#include "platform/arguments.h"
#include "platform/file_read.h"
#include "platform/memory_console.h"
#include "platform/process.h"
#include "platform/sim_support.h"
#include "platform/system.h"
#include "program/fast_paths.h"
#include "program/run_state.h"
#include "records/menu.h"
#include "script/loader.h"
#include "script/script.h"
#include "tools/check.h"
#include "tools/key_names.h"
#include "tools/screen_text.h"
#include "vars/variables.h"
#include "video/message.h"

namespace {

constexpr int EXIT_WAITING = 1;
constexpr int EXIT_TIMEOUT = 124;
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_NO_FILE = 2;  // the data file cannot be opened (it is no regular file)
constexpr int SIM_ARGUMENTS = 256;  // menurun's arguments that sim hands on, at most
// The seconds sim gives a run before it gives it up: the default and the most --timeout takes
// (a day).
constexpr double SIM_TIMEOUT_DEFAULT = 10;
constexpr double SIM_TIMEOUT_LIMIT = 86400;

const char USAGE[] =
    "usage: menurun-tool COMMAND [ARGS]\n"
    "  sim [--keys KEYS] [--ansi] [--svg FILE] [--no-exec] [--timeout S] [-- MENURUN-ARGS...]\n"
    "  scramble [FILE]\n"
    "  descramble [FILE]\n"
    "  check [--quiet] [FILE]\n"
    "menurun-tool --version tells the version; menurun-tool COMMAND --help tells more.\n";

const char SIM_HELP[] =
    "usage: menurun-tool sim [--keys KEYS] [--ansi] [--svg FILE] [--no-exec] [--timeout S]\n"
    "                        [-- MENURUN-ARGS...]\n"
    "\n"
    "Runs exactly what menurun would run with MENURUN-ARGS (its default data file is\n"
    "menurun.dat), on a simulated 80 x 25 screen, typing the keys of KEYS.  When the run ends\n"
    "it prints the 25 screen lines and a last line:\n"
    "  status: N         the run ended by itself with exit status N (tool status 0)\n"
    "  status: waiting   the keys ran out while the program waited for one (tool status 1)\n"
    "  status: timeout   no end after S seconds (tool status 124)\n"
    "Bad usage gives status 2.\n"
    "\n"
    "  --keys KEYS   blank-separated key names: Up Down Left Right Home End PgUp PgDn Ins Del\n"
    "                F1..F12 Tab BTab Enter C-Enter Esc Bksp Space, C-a..C-z, A-a..A-z\n"
    "                (Alt-letters), a single character, or a double-quoted text typed as a\n"
    "                terminal sends it, read by the terminal's key decoder (\\\" and \\\\ stand\n"
    "                for \" and \\); several --keys are typed one after the other\n"
    "  --ansi        show the colours of the screen as SGR sequences\n"
    "  --svg FILE    also write the final screen to FILE as an SVG picture: 80 x 25 cells\n"
    "                of 9 x 16 pixels in the VGA colours, the cursor when it is visible,\n"
    "                blinking text in its bright phase\n"
    "  --no-exec     run nothing: no command and no mkdir; list, after the screen and in\n"
    "                order, each command line as \"command: TEXT\" and each directory as\n"
    "                \"mkdir: PATH\"\n"
    "  --timeout S   seconds before the run is given up (default 10)\n"
    "\n"
    "Commands run for real otherwise; their output, like menurun's own standard output and\n"
    "error, appears on the simulated screen.  A job a command leaves in the background does\n"
    "not hold the run, and is ended when the run ends.  On a timeout the commands started\n"
    "and their jobs are ended and only the screen is printed.\n";

const char SCRAMBLE_HELP[] =
    "usage: menurun-tool scramble [FILE]\n"
    "\n"
    "Writes the data file FILE (standard input without it) to standard output with every line\n"
    "stored scrambled, as menurun restores it when reading.  The lines are taken as plain\n"
    "text.  A line that cannot be scrambled as it stands gets leading blanks until it can,\n"
    "and a line longer than 510 characters is left plain.\n";

const char DESCRAMBLE_HELP[] =
    "usage: menurun-tool descramble [FILE]\n"
    "\n"
    "Writes the data file FILE (standard input without it) to standard output as menurun\n"
    "reads it: every scrambled line restored, line ends as on POSIX.  A line holding a NUL\n"
    "ends at the NUL, as menurun reads it, and keeps its newline.\n";

const char CHECK_HELP[] =
    "usage: menurun-tool check [--quiet] [FILE]\n"
    "\n"
    "Reads every menu and script section of the data file FILE (menurun.dat without it) as a\n"
    "run of that section would, without a screen, and prints each diagnostic the run would\n"
    "show, and a warning for each mistake that a run passes over in silence, as\n"
    "  FILE:LINE: KIND NAME: TEXT\n"
    "LINE being the line the reader had just read, NAME and TEXT in the glyphs the screen\n"
    "shows for their bytes (UTF-8).  The warnings: a first word a slip away from a keyword;\n"
    "a menu, script or label that the file lacks; a return variable that no line sets; an\n"
    "entry with several actions; a double quote never closed; a $name that takes punctuation\n"
    "into its name; single quotes that substitution removes; an if without a condition word;\n"
    "a line kept as bytes because it holds a character the screen cannot show; each\n"
    "character that one cell cannot hold (two columns wide, none wide, a control), by its\n"
    "code point.\n"
    "\n"
    "  --quiet, -q   print nothing: the exit status alone tells\n"
    "\n"
    "Exit status: 0 nothing to report, 1 something reported, 2 bad usage or a file that\n"
    "cannot be read (it must be a regular file).\n";

bool is_help(const char* arg) { return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0; }

int usage_error(const char* command, const char* problem, const char* what) {
    std::fprintf(stderr, "menurun-tool %s: %s%s%s\n", command, problem, what ? ": " : "", what ? what : "");
    std::fprintf(stderr, "Try 'menurun-tool %s --help'.\n", command);
    return EXIT_USAGE;
}

// The stream a command reads: the standard input, or the named file, which it owns.
struct InputFile {
    OwnedFile opened;
    FILE* file = stdin;
};

// ---- sim ----------------------------------------------------------------------------------

MemoryConsole* sim_console = nullptr;
bool sim_ansi = false;
bool sim_sweep = false;  // the run is one of an allocation-failure sweep
int sim_svg_fd = -1;  // --svg: the picture's file, opened before the run
char screen_text[SCREEN_TEXT_SIZE];
char screen_svg[SCREEN_SVG_SIZE];

void write_out(const char* data, std::size_t n) { write_standard_output(data, n); }

// The screen, and its picture when one was asked for; only calls that are safe in a signal
// handler, so that a run that times out is shown the same way.
void print_screen() {
    std::size_t n = format_screen(&sim_console->video, sim_ansi, screen_text, sizeof screen_text);
    write_out(screen_text, n);
    if (sim_svg_fd >= 0) {
        sys_write_descriptor(sim_svg_fd, screen_svg, format_svg(&sim_console->video, screen_svg, sizeof screen_svg));
        close_own_file(sim_svg_fd);
        sim_svg_fd = -1;
    }
}

// With --no-exec: what would have been done, in order ("command: TEXT", "mkdir: PATH").
std::vector<std::string> held_actions;

// The screen, the actions that were not done and the status line; then the tool ends, and
// so does every process the run's commands started: a job left in the background does not
// outlive the run.
[[noreturn]] void finish_sim(const char* status_line, int status) {
    alarm_off();  // its waiting thread ends before the program does
    end_captured_commands();
    print_screen();
    for (const std::string& action : held_actions) {
        write_out(action.data(), action.size());
        write_out("\n", 1);
    }
    write_out(status_line, std::strlen(status_line));
    if (sim_sweep) std::fprintf(stderr, "allocations: %ld\n", mem_requests());
    std::exit(status);
}

// Only what is safe in a signal handler: the commands started and their background jobs
// ended, the screen as it stands, the status, the end.
void on_timeout() {
    end_captured_commands();
    print_screen();
    static const char line[] = "status: timeout\n";
    write_out(line, sizeof line - 1);
    std::_Exit(EXIT_TIMEOUT);
}

int run_sim(int argc, char** argv) {
    static MemoryConsole con;
    sim_console = &con;
    bool no_exec = false;
    double timeout = SIM_TIMEOUT_DEFAULT;
    const char* fail_allocation = nullptr;
    bool plain_fast_paths = false;
    int i = 0;
    for (; i < argc; ++i) {
        const char* arg = argv[i];
        if (is_help(arg)) {
            std::fputs(SIM_HELP, stdout);
            return 0;
        }
        if (std::strcmp(arg, "--") == 0) {
            ++i;
            break;
        }
        if (std::strcmp(arg, "--ansi") == 0) {
            sim_ansi = true;
        } else if (std::strcmp(arg, "--no-exec") == 0) {
            no_exec = true;
        } else if (std::strcmp(arg, "--test-plain-paths") == 0) {
            plain_fast_paths = true;
        } else if (std::strcmp(arg, "--test-fail-allocation") == 0) {
            if (i + 1 >= argc) return usage_error("sim", "missing value after", arg);
            fail_allocation = argv[++i];
        } else if (std::strcmp(arg, "--keys") == 0 || std::strcmp(arg, "--timeout") == 0 ||
                   std::strcmp(arg, "--svg") == 0) {
            if (i + 1 >= argc) return usage_error("sim", "missing value after", arg);
            const char* value = argv[++i];
            if (arg[2] == 's') {
                close_own_file(sim_svg_fd);
                sim_svg_fd = own_output_file(value);
                if (sim_svg_fd < 0) return usage_error("sim", "cannot write the picture", value);
            } else if (arg[2] == 'k') {
                // Several lists are typed one after the other.
                char error[200];
                if (!parse_key_names(value, [](KeyCode key) { sim_console->push_key(key); }, error, sizeof error))
                    return usage_error("sim", error, nullptr);
            } else {
                char* end = nullptr;
                timeout = std::strtod(value, &end);
                if (end == value || *end != '\0' || !(timeout > 0) || timeout > SIM_TIMEOUT_LIMIT)
                    return usage_error("sim", "bad timeout", value);
            }
        } else if (arg[0] == '-' && arg[1] != '\0') {
            return usage_error("sim", "unknown option", arg);
        } else {
            break;  // menurun's own arguments start here
        }
    }

    if (argc - i >= SIM_ARGUMENTS) return usage_error("sim", "too many arguments for menurun", nullptr);
    // The test switches, hidden options that the help does not list: for allocation-failure
    // sweeps, --test-fail-allocation N fails the run's N-th allocation (0 none), and the
    // number the run asked for is printed on standard error; for the tests that compare the
    // fast paths with the plain ones, --test-plain-paths runs with every fast path off.
    if (fail_allocation != nullptr) {
        sim_sweep = true;
        mem_fail_nth(std::atol(fail_allocation));
    }
    if (plain_fast_paths) fast_paths = plain_paths();
    con.streams_to_screen = true;
    con.exec_commands = true;
    if (no_exec) {
        con.on_command = [](const char* command, CommandMode) {
            held_actions.push_back(std::string("command: ") + (command ? command : ""));
            return 0;
        };
        con.on_mkdir = [](const char* path) -> int16_t {
            held_actions.push_back(std::string("mkdir: ") + path);
            return 0;
        };
    }
    con.on_no_keys = [](MemoryConsole&) -> KeyCode { finish_sim("status: waiting\n", EXIT_WAITING); };
    console_install(&con);
    run.nested_run = run_main;

    alarm_after(timeout, on_timeout);

    // The program path is "menurun", so the default data file is menurun.dat.
    static char program[] = "menurun";
    static char* vector[SIM_ARGUMENTS + 1];
    int count = argc - i + 1;
    vector[0] = program;
    for (int k = 1; k < count; ++k) vector[k] = argv[i + k - 1];
    vector[count] = nullptr;
    int result = run_main(static_cast<int16_t>(count), vector);

    alarm_off();
    char line[32];
    std::snprintf(line, sizeof line, "status: %d\n", exit_status(result));
    finish_sim(line, 0);
}

// ---- scramble and descramble --------------------------------------------------------------

int open_input(const char* command, int argc, char** argv, InputFile* file) {
    if (argc > 1) return usage_error(command, "too many arguments", argv[1]);
    if (argc == 0 || std::strcmp(argv[0], "-") == 0) {
        file->file = stdin;
        return 0;
    }
    if (argv[0][0] == '-') return usage_error(command, "unknown option", argv[0]);
    file->opened.reset(sys_open_read(argv[0]));
    file->file = file->opened.get();
    if (!file->file) {
        std::fprintf(stderr, "menurun-tool %s: %s: cannot open\n", command, argv[0]);
        return EXIT_NO_FILE;
    }
    return 0;
}

// The longest line scramble takes whole; longer ones, which stay plain anyway, pass through
// in pieces.
constexpr std::size_t RAW_LINE_SIZE = 65536;
char raw_line[RAW_LINE_SIZE];
char scrambled_line[RAW_LINE_SIZE + LINE_BUFFER_SIZE];

// Reads the next line, newline included, or the next piece of a longer one; the length, 0
// at the end of the file.
std::size_t read_raw_line(FILE* file, bool* complete) {
    std::size_t n = 0;
    *complete = false;
    int c;
    while (n + 1 < RAW_LINE_SIZE && (c = std::getc(file)) != EOF) {
        raw_line[n++] = static_cast<char>(c);
        if (c == '\n') {
            *complete = true;
            break;
        }
    }
    if (n > 0 && raw_line[n - 1] != '\n' && std::feof(file)) *complete = true;
    raw_line[n] = '\0';
    return n;
}

int run_scramble(int argc, char** argv) {
    if (argc > 0 && is_help(argv[0])) {
        std::fputs(SCRAMBLE_HELP, stdout);
        return 0;
    }
    standard_streams_as_bytes();  // bytes in, bytes out, on every system
    InputFile file;
    if (int code = open_input("scramble", argc, argv, &file)) return code;
    bool continued = false;  // the current piece goes on a line begun before it
    bool complete = false;
    for (std::size_t n; (n = read_raw_line(file.file, &complete)) > 0; continued = !complete) {
        int length = -1;
        if (!continued && complete && std::memchr(raw_line, '\0', n) == nullptr)
            length = scramble_line(raw_line, scrambled_line, sizeof scrambled_line);
        if (length >= 0) {
            std::fwrite(scrambled_line, 1, static_cast<std::size_t>(length), stdout);
            continue;
        }
        // Left plain: a first byte with the high bit set gets a blank before it, so that the
        // reader does not take the line for a scrambled one.
        if (!continued && (static_cast<unsigned char>(raw_line[0]) & 0x80)) std::fputc(' ', stdout);
        std::fwrite(raw_line, 1, n, stdout);
    }
    return std::ferror(stdout) ? 1 : 0;
}

int run_descramble(int argc, char** argv) {
    if (argc > 0 && is_help(argv[0])) {
        std::fputs(DESCRAMBLE_HELP, stdout);
        return 0;
    }
    standard_streams_as_bytes();
    InputFile file;
    if (int code = open_input("descramble", argc, argv, &file)) return code;
    char line[LINE_BUFFER_SIZE];
    bool complete = false;
    // A restored line never starts with a high byte (the key has the high bit too), so what
    // is written reads back the same.
    while (read_line_bytes(file.file, line, LINE_BUFFER_SIZE, &complete)) {
        // The text ends at a NUL: a line cut there still ends its line, so that it does
        // not run into the next one. A long line's pieces go on without one.
        std::size_t n = std::strlen(line);
        bool add_newline = complete && (n == 0 || line[n - 1] != '\n');
        std::fwrite(line, 1, n, stdout);
        if (add_newline) std::fputc('\n', stdout);
    }
    return std::ferror(stdout) ? 1 : 0;
}

// ---- check --------------------------------------------------------------------------------

int run_check(int argc, char** argv) {
    bool quiet = false;
    const char* path = nullptr;
    for (int i = 0; i < argc; ++i) {
        if (is_help(argv[i])) {
            std::fputs(CHECK_HELP, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--quiet") == 0 || std::strcmp(argv[i], "-q") == 0) {
            quiet = true;
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            return usage_error("check", "unknown option", argv[i]);
        } else if (path) {
            return usage_error("check", "too many arguments", argv[i]);
        } else {
            path = argv[i];
        }
    }
    return check_data_file(path ? path : "menurun.dat", quiet ? nullptr : stdout, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    arguments_as_text(&argc, &argv);
    if (argc < 2) {
        std::fputs(USAGE, stderr);
        return EXIT_USAGE;
    }
    const char* command = argv[1];
    if (is_help(command) || std::strcmp(command, "help") == 0) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (std::strcmp(command, "--version") == 0) {
        std::fputs("menurun-tool " MENURUN_VERSION "\n", stdout);
        return 0;
    }
    const char* const commands[] = {"sim", "scramble", "descramble", "check", ""};
    int (*const handlers[])(int, char**) = {run_sim, run_scramble, run_descramble, run_check};
    static_assert(std::size(handlers) == std::size(commands) - 1);
    for (int i = 0; commands[i][0] != '\0'; ++i)
        if (std::strcmp(command, commands[i]) == 0) return handlers[i](argc - 2, argv + 2);
    std::fprintf(stderr, "menurun-tool: unknown command: %s\n", command);
    std::fputs(USAGE, stderr);
    return EXIT_USAGE;
}
