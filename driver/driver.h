// The one entry of the system: one run of a menu or script section.
#pragma once
#include <cstdint>

// The driver's texts, indexed by its error codes (the code is the index), then the banner.
enum DriverMessage : int16_t {
    DRIVER_OK = 0,
    DRIVER_UNKNOWN_EXETYPE = 1,
    DRIVER_UNKNOWN_OPTION = 2,
    DRIVER_CANNOT_OPEN = 3,
    DRIVER_UNKNOWN_ERROR = 4,
    DRIVER_BANNER = 5,
    DRIVER_MESSAGE_COUNT
};
extern const char* const driver_messages[];

// argv[0] is the program path or a mode word ("menu", "script", "unknown").
int16_t run_main(int16_t argc, char** argv);
// The program's exit status: the result of run_main in one byte, so a run that failed (-1)
// ends with EXIT_FAILED_RUN, 255.
constexpr int exit_status(int result) { return result & 0xFF; }
constexpr int EXIT_FAILED_RUN = exit_status(-1);
// Sets debug_dump, data_file_path and *section_arg; 0, 2 (unknown option at depth 0) or -1.
int16_t parse_options(int16_t argc, char** argv, char** section_arg);
// Prints the text of code and the banner on standard error; returns code.
int16_t report_driver_error(int16_t code);
