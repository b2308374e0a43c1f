// Loading a script section into its line store.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "script/script.h"

// 0 when the section named by the first word of name (the first script section for
// nullptr) was loaded; NO_SUCH_SECTION when the file has none, -1 for any other failure,
// each after its message.
int16_t load_script(FILE* file, Script* script, char* name);
int16_t store_script_lines(FILE* file, Script* script, char* line, int16_t size);
// Watches the loader (menurun-tool check judges the lines this way): when set, it is called
// for every line stored, as it is stored, with the index in script_commands of its first
// word (-1 for a label line). Null in a run.
extern void (*script_line_watch)(int16_t command, char* line);
// The stored line current_line, or nullptr past the last one.
inline char* script_line(Script* script) {
    if (!script->lines || script->current_line < 0 || script->current_line > script->line_count - 1)
        return nullptr;
    if (const int16_t* starts = script->line_index.get()) return script->lines.get() + starts[script->current_line];
    char* p = script->lines.get();
    for (int16_t i = 0; i < script->current_line; ++i) p += std::strlen(p) + 1;
    return p;
}
// The command index of the first word of the stored line current_line, as lookup_word
// gives it (-1 for a label line); -2 when the line index does not know it. A stored line
// starts with a keyword or a label, which substitution copies as it is, so the index also
// holds for the line's substitution.
inline int16_t first_command(const Script* script) {
    const int16_t* starts = script->line_index.get();
    if (starts == nullptr || script->current_line < 0 || script->current_line >= script->line_count) return -2;
    return starts[script->line_count + script->label_count + script->current_line];
}
void release_script(Script* script);
