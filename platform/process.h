// Running a command through the shell, as the console's command service does it.
#pragma once
#include <cstddef>
#include <functional>

#include "platform/console.h"

// Moves a descriptor that the process opened for itself above every descriptor it was
// started with (and above the standard streams) and makes it close-on-exec, so that a
// command sees exactly the caller's descriptors, a caller's 3>file included. Returns the
// new descriptor, the given one closed; the given one, close-on-exec, when it cannot move.
int own_descriptor(int fd);

// A pipe of the process's own: both ends as own_descriptor leaves them, so a command never
// sees them (a copy made with dup2 stays open). 0, or -1 when no pipe could be made.
int own_pipe(int ends[2]);

// Runs command with /bin/sh -c (COMMAND_LINE), or the user's interactive shell, $SHELL or
// /bin/sh (COMMAND_SHELL; command is then ignored). SIGINT and SIGQUIT are ignored by this
// process while it runs. For COMMAND_LINE the shell reports the directory it ended in, on a
// descriptor the caller did not pass in, and this process moves there, so a cd in the
// command lasts. With on_output set, the command's
// standard output and error are read through a pipe and handed to it (standard input is
// /dev/null); otherwise the command inherits the process's streams. Returns the command's
// exit status, 128 + the signal when a signal ended it, or -1 when it could not run.
// With on_output the command runs in a process group of its own, and the call returns once
// the shell has ended, even while a job it left in the background still holds the output.
int run_shell(const char* command, CommandMode mode,
              const std::function<void(const char*, std::size_t)>& on_output);

// Ends (SIGKILL) the process groups of the last 64 commands run with on_output, with every
// job they left running; safe in a signal handler.
void end_captured_commands();
