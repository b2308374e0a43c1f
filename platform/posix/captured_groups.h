// The process groups of the commands run with their output captured, kept for
// end_captured_commands (platform/sim_support.h).
#pragma once
#include <sys/types.h>

// Notes the process group of a command whose output is captured, as it starts.
void note_captured_group(pid_t group);
