// The script run loop and the command table.
#pragma once
#include <cstdint>

#include "script/script.h"

// The script commands, one line each: X(enumerator, keyword, handler), in the order of the
// keyword table. The enum, script_commands and the handler table are made from this list, so
// a command is added by adding its line here and writing its handler.
#define SCRIPT_COMMAND_LIST(X)                  \
    X(COMMAND_GETCHAR, "getchar", cmd_getchar)     \
    X(COMMAND_GETSTRING, "getstring", cmd_getstring) \
    X(COMMAND_IF, "if", cmd_if)                    \
    X(COMMAND_RETURN, "return", cmd_return)        \
    X(COMMAND_GOTO, "goto", cmd_goto)              \
    X(COMMAND_RUNMENU, "runmenu", cmd_runmenu)     \
    X(COMMAND_RUNSCRIPT, "runscript", cmd_runscript) \
    X(COMMAND_SET, "set", cmd_set)                 \
    X(COMMAND_MKDIR, "mkdir", cmd_mkdir)           \
    X(COMMAND_EXECUTE, "execute", cmd_execute)

// The keywords of SCRIPT_COMMAND_LIST; "" ends the table.
extern const char* const script_commands[];
// The index of each command of script_commands, as lookup_word gives it.
enum ScriptCommand : int16_t {
#define SCRIPT_COMMAND_ENUMERATOR(id, word, handler) id,
    SCRIPT_COMMAND_LIST(SCRIPT_COMMAND_ENUMERATOR)
#undef SCRIPT_COMMAND_ENUMERATOR
    SCRIPT_COMMAND_COUNT,
};

// 0 when the run has ended, -1 when the subline cannot be allocated.
int16_t run_script(Script* script);
char* cmd_goto(Script* script, char* p);

char* cmd_return(Script* script, char* p);
