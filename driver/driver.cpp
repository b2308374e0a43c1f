#include "driver/driver.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "datafile/reader.h"
#include "datafile/run_state.h"
#include "lex/words.h"
#include "menu/loop.h"
#include "menu/parser.h"
#include "platform/memory.h"
#include "platform/system.h"
#include "screen/dump.h"
#include "screen/message.h"
#include "screen/window.h"
#include "script/loader.h"
#include "script/run.h"
#include "vars/variables.h"

const char* const driver_messages[] = {
    "Error Check, A-OK",
    "error: unknown exetype",
    "unknown option",
    "error: can not open menu file",
    "unknown error",
    "menurun " MENURUN_VERSION ", menus and scripts from a data file; usage: menurun [-d] [-f file] [section]\n",
};


namespace {

constexpr int16_t DRIVER_UNKNOWN_ERROR = 4;
constexpr int16_t DRIVER_BANNER = 5;
const char* const DEFAULT_DATA_FILE = "menu.dat";

// Copies text into the path buffer; false (and the path refused) when it does not fit.
bool set_data_file_path(const char* text, std::size_t length) {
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

// The zero-filled record of a run; beyond the nesting limit a run fails as without memory.
// nullptr after the report, with the file closed.
template <class T>
std::unique_ptr<T> alloc_run_record(FILE* file, int16_t mode) {
    auto record = run.nesting_depth < NESTING_LIMIT ? alloc_record<T>() : nullptr;
    if (!record) {
        std::fclose(file);
        report_no_record(mode);
    }
    return record;
}

int16_t run_menu_section(FILE* file, char* section_arg) {
    auto menu = alloc_run_record<Menu>(file, SECTION_MENU);
    if (!menu) return -1;
    int16_t r = parse_menu(file, menu.get(), section_arg);
    std::fclose(file);
    if (r != 0 || open_window(menu.get()) != 0) {
        release_menu(menu.get());
        return -1;
    }
    if (run.debug_dump) dump_menu(menu.get());
    ++run.nesting_depth;
    int16_t result = run_menu(menu.get());
    close_window(menu.get());
    release_menu(menu.get());
    end_counted_run();
    return result;
}

int16_t run_script_section(FILE* file, char* section_arg) {
    auto script = alloc_run_record<Script>(file, SECTION_SCRIPT);
    if (!script) return -1;
    int16_t r = load_script(file, script.get(), section_arg);
    std::fclose(file);
    if (r != 0) {
        release_script(script.get());
        return -1;
    }
    ++run.nesting_depth;
    int16_t result = run_script(script.get());
    release_script(script.get());
    end_counted_run();
    return result;
}

}  // namespace

int16_t report_driver_error(int16_t code) {
    if (code >= 1 && code <= 3)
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
                show_messagef("%c in %s: %s", letter, arg, driver_messages[2]);
                return -1;
            }
            sys_printf(STREAM_ERR, "%c in %s: ", letter, arg);
            return 2;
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
        // The program's own start: menu mode, data file named after the program.
        mode = SECTION_MENU;
        derive_data_file_path(argv[0]);
        con_select_page(0);
    }
    char* section_arg = nullptr;
    int16_t code = parse_options(argc, argv, &section_arg);
    if (code != 0) return report_driver_error(code);

    FILE* file = run.path_refused ? nullptr : sys_open_read(run.data_file_path);
    if (!file) {
        if (run.nesting_depth != 0) {
            show_messagef("%s: %s", run.data_file_path, driver_messages[3]);
            return -1;
        }
        sys_printf(STREAM_ERR, "%s: ", run.data_file_path);
        return report_driver_error(3);
    }

    if (mode == SECTION_MENU) return run_menu_section(file, section_arg);
    if (mode == SECTION_SCRIPT) return run_script_section(file, section_arg);
    std::fclose(file);
    ++run.nesting_depth;
    end_counted_run();
    return 0;
}
