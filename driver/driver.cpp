// The one entry of the system: one run of a menu or script section.
#include "driver/driver.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>

#include "base/memory.h"
#include "datafile/encoding.h"
#include "datafile/reader.h"
#include "lex/words.h"
#include "menu/loop.h"
#include "menu/parser.h"
#include "platform/system.h"
#include "program/run_state.h"
#include "screen/dump.h"
#include "screen/window.h"
#include "script/loader.h"
#include "script/run.h"
#include "text/compose.h"
#include "text/locale_text.h"
#include "vars/variables.h"
#include "video/message.h"

const char* const driver_messages[] = {
    "Error Check, A-OK",
    "error: unknown exetype",
    "unknown option",
    "error: can not open menu file",
    "unknown error",
    "menurun " MENURUN_VERSION ", menus and scripts from a data file; usage: menurun [-d] [-f file] [section]\n",
};
static_assert(std::size(driver_messages) == DRIVER_MESSAGE_COUNT);

namespace {

// The data file of a run for which nothing set one, the name the language gives it. The
// program's own start never needs it, since it names its data file after the program path
// (menurun.dat for menurun). Only a first run that is called with a mode word and no -f, as
// a host of the driver may call it, reads this file.
const char* const DEFAULT_DATA_FILE = "menu.dat";

// Copies text into the path buffer; false (and the path refused) when it does not fit. A
// nested run's -f names the path from its name argument: when that was handed as written,
// the messages of this run and of the later ones show the name as written for the path.
bool set_data_file_path(const char* text, std::size_t length) {
    if (run.nested_name_shown != nullptr)
        std::snprintf(run.data_file_shown, sizeof run.data_file_shown, "%s", run.nested_name_shown);
    else
        run.data_file_shown[0] = '\0';
    run.path_refused = length >= sizeof run.data_file_path;
    if (run.path_refused) length = sizeof run.data_file_path - 1;
    std::memcpy(run.data_file_path, text, length);
    run.data_file_path[length] = '\0';
    return !run.path_refused;
}

// The default data file of a program path: its base name (after the last '/', '\\' or ':')
// with its extension replaced by ".dat", or ".dat" appended when it has none.
void derive_data_file_path(const char* program) {
    const char* base = program;
    for (const char* p = program; *p; ++p)
        if (*p == '/' || *p == '\\' || *p == ':') base = p + 1;
    std::size_t length = std::strlen(base);
    const char* dot = std::strrchr(base, '.');
    if (dot && dot != base) length = static_cast<std::size_t>(dot - base);
    if (length + 4 >= sizeof run.data_file_path) {
        // Refused: the buffer keeps what fits of the base name, for the report only.
        std::size_t whole = std::strlen(base);
        set_data_file_path(base, whole < sizeof run.data_file_path ? whole : sizeof run.data_file_path - 1);
        run.path_refused = true;
        return;
    }
    set_data_file_path(base, length);
    std::strcat(run.data_file_path, ".dat");
}

// The data file named by -f, with ".dat" added when it has no extension.
void set_option_data_file(const char* name) {
    std::size_t length = std::strlen(name);
    if (!set_data_file_path(name, length)) return;
    if (length + 4 >= sizeof run.data_file_path) {
        // Room for the extension is not certain: add it only when it is not needed.
        char probe[PATH_BUFFER_SIZE + 4] = {};
        std::memcpy(probe, name, length);
        add_default_extension(probe, ".dat");
        if (std::strlen(probe) >= sizeof run.data_file_path) {
            run.path_refused = true;
            return;
        }
        std::strcpy(run.data_file_path, probe);
        return;
    }
    add_default_extension(run.data_file_path, ".dat");
}

const char* const USAGE =
    "usage: menurun [-d] [-f FILE] [SECTION]\n"
    "       menurun --help | --version\n"
    "\n"
    "Shows the menu SECTION of the data file, or its first menu section, on an 80 x 25\n"
    "text screen; the result of the menu is the exit status.\n"
    "\n"
    "  -f FILE    read the data file FILE (.dat is added when it has no extension);\n"
    "             without -f the data file is named after the program: menurun.dat\n"
    "  -d         print each menu, as read, on standard output after drawing it\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "menurun-tool check FILE points at the mistakes of a data file; the guide and\n"
    "menurun(1) teach the language.\n";

// --help and --version, given first to the program: printed on standard output. False for
// any other argument.
bool answer_program_option(const char* arg) {
    if (std::strcmp(arg, "--help") == 0) {
        sys_printf(STREAM_OUT, "%s", USAGE);
        return true;
    }
    if (std::strcmp(arg, "--version") == 0) {
        sys_printf(STREAM_OUT, "menurun %s\n", MENURUN_VERSION);
        return true;
    }
    return false;
}

// Ends a run whose loop was counted: the variables live exactly as long as the outermost run.
void end_counted_run() {
    --run.nesting_depth;
    if (run.nesting_depth == 0) free_variables();
}

// Reports that the record of a run could not be had, at the depth's place.
void report_no_record(int16_t mode) {
    bool menu = mode == SECTION_MENU;
    if (run.nesting_depth != 0)
        show_message(menu ? "error: no memory for menu" : "error: no memory for script");
    else
        sys_printf(STREAM_ERR, "%s", menu ? "error: no memory for menu.\n" : "error: no memory for script.\n");
}

// At depth 0 the driver names the section that the data file lacks, as it reports its other
// errors there; nested runs leave it to the run's result.
void report_missing_section(int16_t mode, const char* section_arg) {
    if (run.nesting_depth != 0) return;
    int length = 0;
    while (section_arg && section_arg[length] != '\0' && !is_blank(section_arg[length])) ++length;
    if (length == 0)
        sys_printf(STREAM_ERR, "menurun: no %s section in %s\n", section_words[mode], run.data_file_path);
    else
        sys_printf(STREAM_ERR, "menurun: no %s section %.*s in %s\n", section_words[mode], length, section_arg,
                   run.data_file_path);
}

// What a run does with its record, for each kind: read its section, show it before the loop
// (a menu's window, and its dump under -d), run the loop, and free what it holds.
int16_t read_section(FILE* file, Menu* menu, char* name) { return parse_menu(file, menu, name); }
int16_t read_section(FILE* file, Script* script, char* name) { return load_script(file, script, name); }

int16_t show_section(Menu* menu) {
    if (open_window(menu) != 0) return -1;
    if (run.debug_dump) dump_menu(menu);
    return 0;
}
int16_t show_section(Script*) { return 0; }

int16_t run_section_loop(Menu* menu) { return run_menu(menu); }
int16_t run_section_loop(Script* script) { return run_script(script); }

void release_section(Menu* menu, bool shown) {
    if (shown) close_window(menu);
    release_menu(menu);
}
void release_section(Script* script, bool) { release_script(script); }

// One run of a menu (T = Menu) or script (T = Script) section from the open file, which it
// closes once the section is read: the zero-filled record within the nesting limit, the section read into it, shown,
// run with the depth raised, and freed. The loop's result, or -1 after the failure's report,
// which names the section as given.
template <class T>
int16_t run_section(OwnedDataFile file, int16_t mode, char* section_arg, const char* given) {
    auto record = run.nesting_depth < NESTING_LIMIT ? alloc_record<T>() : nullptr;
    if (!record) {
        file.reset();
        report_no_record(mode);
        return -1;
    }
    int16_t r = read_section(file.get(), record.get(), section_arg);
    file.reset();
    if (r == NO_SUCH_SECTION) report_missing_section(mode, given);
    if (r != 0 || show_section(record.get()) != 0) {
        release_section(record.get(), false);
        // An outermost run that fails after its section's set lines ran ends their variables
        // with it, as a run that ended would.
        if (run.nesting_depth == 0) free_variables();
        return -1;
    }
    ++run.nesting_depth;
    int16_t result = run_section_loop(record.get());
    release_section(record.get(), true);
    end_counted_run();
    return result;
}

}  // namespace

int16_t report_driver_error(int16_t code) {
    if (code >= DRIVER_UNKNOWN_EXETYPE && code <= DRIVER_CANNOT_OPEN)
        sys_printf(STREAM_ERR, "%s.\n", driver_messages[code]);
    else if (code != 0)
        sys_printf(STREAM_ERR, "%s.\n", driver_messages[DRIVER_UNKNOWN_ERROR]);
    sys_printf(STREAM_ERR, "%s", driver_messages[DRIVER_BANNER]);
    return code;
}

int16_t parse_options(int16_t argc, char** argv, char** section_arg) {
    *section_arg = nullptr;
    for (int16_t i = 1; i < argc; ++i) {
        char* arg = argv[i];
        if (arg[0] != '-') {
            if (!*section_arg) *section_arg = arg;
            continue;
        }
        for (int16_t k = 1; arg[k] != '\0'; ++k) {
            char letter = arg[k];
            if (letter == 'd') {
                run.debug_dump = 1;
                continue;
            }
            if (letter == 'f') {
                if (arg[k + 1] != '\0') {
                    set_option_data_file(arg + k + 1);
                } else if (i + 1 < argc) {
                    set_option_data_file(argv[++i]);
                }
                // A trailing -f names nothing: the data file stays as it was.
                break;
            }
            if (run.nesting_depth != 0) {
                // The name as written stands for the whole argument: its letter could be a
                // pasted environment value's.
                if (run.nested_name_shown != nullptr)
                    show_messagef("%s: %s", run.nested_name_shown, driver_messages[DRIVER_UNKNOWN_OPTION]);
                else
                    show_messagef("%c in %s: %s", letter, arg, driver_messages[DRIVER_UNKNOWN_OPTION]);
                return -1;
            }
            sys_printf(STREAM_ERR, "%c in %s: ", letter, arg);
            return DRIVER_UNKNOWN_OPTION;
        }
    }
    if (run.data_file_path[0] == '\0' && !run.path_refused)
        set_data_file_path(DEFAULT_DATA_FILE, std::strlen(DEFAULT_DATA_FILE));
    return 0;
}

int16_t run_main(int16_t argc, char** argv) {
    if (argc < 1 || argv == nullptr || argv[0] == nullptr) return -1;
    int16_t mode = lookup_word(argv[0], section_words);
    if (mode < 0) {
        // The program's own start: --help and --version as its first argument answer at
        // once; a nested run's vector has only the options of the language.
        if (run.nesting_depth == 0 && argc > 1 && answer_program_option(argv[1])) return 0;
        // Menu mode, data file named after the program.
        mode = SECTION_MENU;
        derive_data_file_path(argv[0]);
        con_select_page(0);
    }
    char* section_arg = nullptr;
    int16_t code = parse_options(argc, argv, &section_arg);
    if (code != 0) return report_driver_error(code);
    // The section named on the command line comes in from the locale (a nested run's name is
    // the system's own text already); messages name it as given. A name longer than a line
    // names no header, converted or not.
    char* given = section_arg;
    char section_text[LINE_BUFFER_SIZE] = {};
    if (run.nesting_depth == 0 && section_arg != nullptr && std::strlen(section_arg) < sizeof section_text) {
        std::strcpy(section_text, section_arg);
        bool decoded = text_from_locale(section_text, sizeof section_text);
        if (text_compose(section_text) || decoded) section_arg = section_text;
    }

    // The outermost run fixes the directory its data file is found from; nested runs open
    // the same file from there, wherever a command has moved the current directory since.
    if (run.nesting_depth == 0) sys_hold_data_directory();
    OwnedDataFile file(run.path_refused ? nullptr : open_data_file(run.data_file_path, nullptr));
    if (!file) {
        // The system's reason follows the message, when there is more to say than that the
        // file is not there.
        const char* reason = data_file_failure();
        if (run.nesting_depth != 0) {
            const char* path = run.data_file_shown[0] != '\0' ? run.data_file_shown : run.data_file_path;
            show_messagef("%s: %s", path, driver_messages[DRIVER_CANNOT_OPEN]);
            if (reason) show_messagef("menurun: %s: %s", path, reason);
            return -1;
        }
        sys_printf(STREAM_ERR, "%s: ", run.data_file_path);
        report_driver_error(DRIVER_CANNOT_OPEN);
        if (reason) sys_printf(STREAM_ERR, "menurun: %s: %s\n", run.data_file_path, reason);
        return DRIVER_CANNOT_OPEN;
    }

    if (mode == SECTION_MENU) return run_section<Menu>(std::move(file), mode, section_arg, given);
    if (mode == SECTION_SCRIPT) return run_section<Script>(std::move(file), mode, section_arg, given);
    file.reset();
    ++run.nesting_depth;
    end_counted_run();
    return 0;
}
