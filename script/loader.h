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
// Where stored line k (a line of the script's store) starts and the command of its first
// word: the line index's record, or without the index the line found by walking the store,
// with COMMAND_NOT_INDEXED. The one place that asks for the lines whether the index is there;
// find_label asks it for the labels.
inline IndexedLine indexed_line(const Script* script, int16_t k) {
    if (const IndexedLine* lines = script->line_index.lines.get()) return lines[k];
    const char* p = script->lines.get();
    for (int16_t i = 0; i < k; ++i) p += std::strlen(p) + 1;
    return IndexedLine{static_cast<int16_t>(p - script->lines.get()), COMMAND_NOT_INDEXED};
}
inline bool current_line_stored(const Script* script) {
    return script->lines && script->current_line >= 0 && script->current_line < script->line_count;
}
// The stored line current_line, or nullptr past the last one.
inline char* script_line(Script* script) {
    if (!current_line_stored(script)) return nullptr;
    return script->lines.get() + indexed_line(script, script->current_line).start;
}
// The command index of the first word of the stored line current_line, as lookup_word
// gives it (LINE_IS_LABEL for a label line); COMMAND_NOT_INDEXED when the line index does
// not know it. A stored line starts with a keyword or a label, which substitution copies as
// it is, so the index also holds for the line's substitution.
inline int16_t first_command(const Script* script) {
    if (!current_line_stored(script)) return COMMAND_NOT_INDEXED;
    return indexed_line(script, script->current_line).command;
}
// The number of the first label line whose name is the word at p (letter case ignored), or
// -1 when there is none: from the line index's labels, or by walking the store. The script
// has a store.
int16_t find_label(Script* script, char* p);
void release_script(Script* script);
// Empties the line index: lines and labels are then found by walking the store.
void reset_line_index(LineIndex* index);
// Lets go of everything taken from the stored lines at load (the line index, the kept form):
// the one reset of these, for a store that is being replaced or released.
void release_line_forms(Script* script);
