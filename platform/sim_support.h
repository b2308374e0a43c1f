// What menurun-tool sim asks of the system beside a run: the alarm that gives a run up, the
// picture's file, and the end of the commands it ran with their output captured.
#pragma once

// Calls on_alarm once, from a signal handler or a thread of its own, after the given seconds
// (at least a microsecond), unless alarm_off comes first. Only one alarm is set at a time.
void alarm_after(double seconds, void (*on_alarm)());
void alarm_off();

// Opens a file of the process's own for writing, created or emptied, never passed to a
// command; -1 when it cannot be.
int own_output_file(const char* path);

// Ends (SIGKILL) the process groups of the commands run with on_output that may still have
// members, with every job they left running; safe in a signal handler.
void end_captured_commands();
