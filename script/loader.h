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
// Watches the loader (menurun-tool check judges the lines this way): when set, it is called
// for every line stored, as it is stored, with the index in script_commands of its first
// word (-1 for a label line). Null in a run.
extern void (*script_line_watch)(int16_t command, char* line);
// The stored line current_line, or nullptr past the last one.
inline char* script_line(Script* script) {
    if (!script->lines || script->current_line < 0 || script->current_line > script->line_count - 1)
        return nullptr;
    if (const IndexedLine* lines = script->line_index.lines.get())
        return script->lines.get() + lines[script->current_line].start;
    char* p = script->lines.get();
    for (int16_t i = 0; i < script->current_line; ++i) p += std::strlen(p) + 1;
    return p;
}
// The command index of the first word of the stored line current_line, as lookup_word
// gives it (LINE_IS_LABEL for a label line); COMMAND_NOT_INDEXED when the line index does
// not know it. A stored line starts with a keyword or a label, which substitution copies as
// it is, so the index also holds for the line's substitution.
inline int16_t first_command(const Script* script) {
    const IndexedLine* lines = script->line_index.lines.get();
    if (lines == nullptr || script->current_line < 0 || script->current_line >= script->line_count)
        return COMMAND_NOT_INDEXED;
    return lines[script->current_line].command;
}
void release_script(Script* script);
// Empties the line index: lines and labels are then found by walking the store.
void reset_line_index(LineIndex* index);
// Lets go of everything taken from the stored lines at load (the line index, the pieces):
// the one reset of these, for a store that is being replaced or released.
void release_line_forms(Script* script);
