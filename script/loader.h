// Loading a script section into its line store.
#pragma once
#include <cstdint>
#include <cstdio>

#include "script/script.h"

// 0 when the section named by the first word of name (the first script section for
// nullptr) was loaded; NO_SUCH_SECTION when the file has none, -1 for any other failure,
// each after its message.
int16_t load_script(FILE* file, Script* script, char* name);
int16_t store_script_lines(FILE* file, Script* script, char* line, int16_t size);
// The stored line current_line, or nullptr past the last one.
char* script_line(Script* script);
void release_script(Script* script);
