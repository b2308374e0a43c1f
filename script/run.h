// The script run loop and the command table.
#pragma once
#include <cstdint>

#include "script/script.h"

extern const char* const script_commands[];
// The index of each command of script_commands, as lookup_word gives it.
enum ScriptCommand : int16_t {
    COMMAND_GETCHAR, COMMAND_GETSTRING, COMMAND_IF,  COMMAND_RETURN, COMMAND_GOTO,
    COMMAND_RUNMENU, COMMAND_RUNSCRIPT, COMMAND_SET, COMMAND_MKDIR,  COMMAND_EXECUTE, SCRIPT_COMMAND_COUNT,
};

// 0 when the run has ended, -1 when the subline cannot be allocated.
int16_t run_script(Script* script);
char* cmd_goto(Script* script, char* p);
// The number of the first label line whose name is the word at p (letter case ignored), or
// -1 when there is none. The script has a store.
int16_t find_label(Script* script, char* p);

// Watches the run loop (the fuzz targets bound and check runs this way): when set, it is
// called with each stored line as it becomes current (keyword nullptr), and with the
// substituted line and the keyword of every command about to run from it, after the
// keyword has been found and allowed. Null in a run.
extern void (*command_watch)(const char* line, const char* keyword);
char* cmd_return(Script* script, char* p);
