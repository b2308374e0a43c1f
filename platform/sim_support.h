// What menurun-tool sim asks of the system beside a run: the alarm that gives a run up, the
// screen's text on standard output and the picture's file, both written safely from a signal
// handler, and the end of the commands it ran with their output captured.
#pragma once
#include <cstddef>

// Calls on_alarm once, from a signal handler or a thread of its own, after the given seconds
// (at least a microsecond), unless alarm_off comes first. Only one alarm is set at a time.
void alarm_after(double seconds, void (*on_alarm)());
void alarm_off();

// Opens a file of the process's own for writing, created or emptied, never passed to a
// command; -1 when it cannot be. Written with sys_write_descriptor, closed with
// close_own_file (-1: nothing to close).
int own_output_file(const char* path);
void close_own_file(int fd);

// Writes all n bytes to standard output's descriptor, past the stdout stream's buffer;
// safe in a signal handler.
void write_standard_output(const char* data, std::size_t n);

// Ends (SIGKILL) the process groups of the commands run with on_output that may still have
// members, with every job they left running; safe in a signal handler.
void end_captured_commands();
