// For the script tests: data files in a temporary directory, loaded and run scripts,
// collected messages, variables set and read back.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "base/memory.h"
#include "lex/words.h"
#include "platform/file_read.h"
#include "platform/test_console.h"
#include "program/observers.h"
#include "program/run_state.h"
#include "script/loader.h"
#include "script/run.h"
#include "script/script.h"
#include "vars/test_variables.h"
#include "vars/variables.h"
#include "video/message.h"
#include "video/test_messages.h"

namespace script_test {

// Every test of the script engine: a memory console, messages handed to a list instead of
// windows, a temporary directory, and an empty variable list before and after.
struct ScriptFixture {
    InstalledConsole installed;
    MemoryConsole& con = installed.con;
    TempDir dir;
    NestedRun previous_nested_run = run.nested_run;

    ObserverGuard sink{&Observers::message_sink, collect_message};

    ScriptFixture() {
        free_variables();
        collected_messages().clear();
    }
    ~ScriptFixture() {
        run.nested_run = previous_nested_run;
        free_variables();
    }
    const std::vector<std::string>& messages() const { return collected_messages(); }
};

// Writes text as the data file data.dat of dir and loads the named section (the first
// script section when name is nullptr) into script; -99 when the file cannot be opened.
inline int16_t load_text(const TempDir& dir, const std::string& text, Script* script, const char* name) {
    std::string path = dir.write("data.dat", text);
    OwnedFile file(std::fopen(path.c_str(), "r"));
    if (!file) return -99;
    std::vector<char> name_text;
    if (name) name_text.assign(name, name + std::strlen(name) + 1);
    return load_script(file.get(), script, name ? name_text.data() : nullptr);
}

// Releases the script at the end of a test.
struct ScriptHolder {
    Script script{};
    ~ScriptHolder() { release_script(&script); }
    Script* operator->() { return &script; }
    Script* get() { return &script; }
};

// The stored lines of a loaded script, in order.
inline std::vector<std::string> stored_lines(Script* script) {
    std::vector<std::string> lines;
    int16_t saved = script->current_line;
    for (script->current_line = 0; char* p = script_line(script); ++script->current_line) lines.emplace_back(p);
    script->current_line = saved;
    return lines;
}

// The variable named so, letter case ignored as the store ignores it, or nullptr; looks
// only at the list, never at the environment.
inline const Value* variable(const char* name) {
    for (Variable* v = first_variable(); v; v = v->next.get())
        if (word_is(v->name, name)) return &v->value;
    return nullptr;
}

// "int:N", "str:TEXT" or "none" for the variable named so.
inline std::string shown(const char* name) {
    const Value* value = variable(name);
    if (!value) return "none";
    if (value->kind == VALUE_INT) return "int:" + std::to_string(value->int_value);
    if (value->kind == VALUE_STR) return std::string("str:") + (value->string_value ? value->string_value.get() : "<null>");
    return "kind:" + std::to_string(value->kind);
}

// Loads the named section of text and runs it; the load's result when it fails, else the
// run's.
inline int16_t run_text(const TempDir& dir, const std::string& text, const char* name) {
    ScriptHolder holder;
    int16_t r = load_text(dir, text, holder.get(), name);
    if (r != 0) return r;
    return run_script(holder.get());
}

}  // namespace script_test
