// Running a command through the shell, as the console's command service does it.
#pragma once
#include <cstddef>
#include <functional>

#include "console/console.h"

// Moves a descriptor that the process opened for itself above every descriptor it was
// started with (and above the standard streams) and makes it close-on-exec, so that a
// command sees exactly the caller's descriptors, a caller's 3>file included. Returns the
// new descriptor, the given one closed; the given one, close-on-exec, when it cannot move.
int own_descriptor(int fd);

// A pipe of the process's own: both ends as own_descriptor leaves them, so a command never
// sees them (a copy made with dup2 stays open). 0, or -1 when no pipe could be made.
int own_pipe(int ends[2]);

// Runs command with /bin/sh -c (COMMAND_LINE), or the user's interactive shell (COMMAND_SHELL;
// command is then ignored): $SHELL, or /bin/sh where $SHELL is unset or cannot be started.
// For COMMAND_LINE the shell reports the directory it ended in, on a descriptor the caller
// did not pass in, and this process moves there, so a cd in the command lasts; where no
// descriptor is left for the report, the command runs without it. With on_output set, the
// command's standard output and error are read through a pipe and handed to it (standard
// input is /dev/null); otherwise the command inherits the process's streams.
// The command runs in a process group of its own. Where its output is not captured and
// this process's group holds the foreground of the terminal (terminal_fd, else a standard
// stream that is a terminal; -1 for none), the command's group holds it until the command
// ends, so that the terminal's signal keys reach the command alone; a stop of the command
// stops this process too, and the command goes on when this process does. A fatal signal
// that ends this process meanwhile is sent on to the command's group first.
// Returns the command's exit status, 128 + the signal when a signal ended it, or -1 when it
// could not be started; command_failure() then tells why.
// With on_output the call returns once the shell has ended, even while a job it left in
// the background still holds the output.
int run_shell(const char* command, CommandMode mode, int terminal_fd,
              const std::function<void(const char*, std::size_t)>& on_output);

// Why the last command could not be started, as the system gives the reason ("Too many
// open files"; for a $SHELL that gave way to /bin/sh, why it could not be started);
// nullptr when nothing failed.
const char* command_failure();
void clear_command_failure();
