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
// The command index of the first word of the stored line current_line, as lookup_word
// gives it (-1 for a label line); -2 when the line index does not know it. A stored line
// starts with a keyword or a label, which substitution copies as it is, so the index also
// holds for the line's substitution.
int16_t first_command(const Script* script);
void release_script(Script* script);
