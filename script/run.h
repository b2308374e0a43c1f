// The script run loop and the command table.
#pragma once
#include <cstdint>

#include "script/script.h"

extern const char* const script_commands[];
// The indexes of the commands in script_commands that the kept form of a line names.
enum : int16_t { COMMAND_IF = 2, COMMAND_GOTO = 4, COMMAND_SET = 7 };

// 0 when the run has ended, -1 when the subline cannot be allocated.
int16_t run_script(Script* script);
char* cmd_goto(Script* script, char* p);
// The number of the first label line whose name is the word at p (letter case ignored), or
// -1 when there is none. The script has a store.
int16_t find_label(Script* script, char* p);
char* cmd_return(Script* script, char* p);
