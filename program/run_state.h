// The state that all runs of one process share.
#pragma once
#include <cstdint>

#include "program/limits.h"

// Runs a nested menu or script: {mode word, section name text}. The driver puts run_main
// here; tests put a recorder.
using NestedRun = int16_t (*)(int16_t argc, char** argv);

struct RunState {
    char data_file_path[PATH_BUFFER_SIZE];
    // What messages show for that path when a nested run's name argument named it (-f) and
    // was handed as written (nested_name_shown), cut to fit; empty when they show the path.
    char data_file_shown[PATH_BUFFER_SIZE];
    int16_t path_refused;   // the data file's path did not fit: it is never opened cut
    int16_t nesting_depth;  // runs whose menu loop or script run loop is in progress
    int16_t debug_dump;     // -d: dump every menu after drawing it
    NestedRun nested_run;
    // While a nested run goes: the text that its messages show in place of its name argument
    // (the name as the data file wrote it, references unexpanded, under MENURUN_SECURE), or
    // nullptr when they show the name itself.
    const char* nested_name_shown;
};

extern RunState run;

// Holds the run state as it was when it was made and puts it back when it goes.
class RunStateGuard {
public:
    RunStateGuard() = default;
    RunStateGuard(const RunStateGuard&) = delete;
    RunStateGuard& operator=(const RunStateGuard&) = delete;
    ~RunStateGuard() { run = saved_; }

private:
    RunState saved_ = run;
};

// Runs the section named at section through run.nested_run as {mode, section}; nothing
// when none is set. The run may write into section (a name is upper-cased in place). shown
// is the text that the run's messages show for the name (line_as_shown's text for it):
// section itself, or under MENURUN_SECURE the name as written, so that no environment value
// that substitution pasted into the name reaches the screen.
void start_nested_run(const char* mode, char* section, const char* shown);

// The text that a message of a nested run shows for part, a piece of its name argument:
// the name as written when start_nested_run was handed it, else part itself.
const char* nested_name_shown(const char* part);
