// The state that all runs of one process share.
#include "program/run_state.h"

#include <cstring>

// Zero at program start: no path, depth 0, no dump, no nested runner until the driver sets it.
RunState run;

void start_nested_run(const char* mode, char* section, const char* shown) {
    if (run.nested_run == nullptr) return;
    char mode_word[8] = {};
    std::strncpy(mode_word, mode, sizeof mode_word - 1);
    char* argv[] = {mode_word, section, nullptr};
    // The run's own nested runs hand their own names; this one's comes back after them.
    const char* outer = run.nested_name_shown;
    run.nested_name_shown = shown != section ? shown : nullptr;
    run.nested_run(2, argv);
    run.nested_name_shown = outer;
}

const char* nested_name_shown(const char* part) {
    return run.nested_name_shown != nullptr ? run.nested_name_shown : part;
}
