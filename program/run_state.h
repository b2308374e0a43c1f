// The state that all runs of one process share.
#pragma once
#include <cstdint>

#include "program/limits.h"

// Runs a nested menu or script: {mode word, section name text}. The driver puts run_main
// here; tests put a recorder.
using NestedRun = int16_t (*)(int16_t argc, char** argv);

struct RunState {
    char data_file_path[PATH_BUFFER_SIZE];
    int16_t path_refused;   // the data file's path did not fit: it is never opened cut
    int16_t nesting_depth;  // runs whose menu loop or script run loop is in progress
    int16_t debug_dump;     // -d: dump every menu after drawing it
    NestedRun nested_run;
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
// when none is set. The run may write into section (a name is upper-cased in place).
void start_nested_run(const char* mode, char* section);
