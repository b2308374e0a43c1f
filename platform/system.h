// The operating system services the system uses: environment, commands, directories, file
// status and the standard streams. Everything here goes through the installed console where
// the screen is concerned.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "console/console.h"

enum PathKind { PATH_MISSING = 0, PATH_DIRECTORY, PATH_REGULAR, PATH_DEVICE, PATH_OTHER };

// getenv: nullptr when the name is not in the environment.
const char* sys_getenv(const char* name);
// Locked-down use: MENURUN_SECURE is set to a non-empty value other than "0". The shell key
// and the variable dump are off, and typed text may not change a command.
bool sys_secure();
// Runs a command through the console (the screen is suspended around it); returns its exit
// status, or -1 when it could not run.
// A command line goes out in the locale's form (text_to_locale).
int sys_run_command(const char* command, CommandMode mode);
// The characters by which typed text substituted into a command line could change what the
// platform's shell runs (MENURUN_SECURE refuses such a line): shell_active_characters of
// this system's form (platform/shell_rules.h).
const char* sys_shell_active_characters();
// Why the last command run could not be started, in the system's words; nullptr when it
// started. (A $SHELL that could not be started is named here while /bin/sh runs instead.)
const char* sys_command_failure();
// The current directory held open (a descriptor of the process's own), so that it can be
// gone back to exactly however long its path is; -1 when it cannot be opened.
int sys_hold_cwd();
// Makes the held directory current again and lets it go; 0 or -1 (it is let go either way).
int16_t sys_return_to_cwd(int held);
// Creates a directory with mode 0777 less the umask; 0 or -1.
int16_t sys_mkdir(const char* path);
// What the path names, following symbolic links; PATH_MISSING when the status call fails.
PathKind sys_path_kind(const char* path);
// (sys_mkdir and sys_path_kind take the system's text: the path goes out in the locale's
// form. sys_open_read takes paths that came from the system, unchanged.)
// Opens a data file for reading: a regular file only (a symbolic link to one is fine), so
// that a directory, a FIFO or a device is refused without being opened or read. A relative
// path is taken from the held data file directory, or from the current directory while
// none is held. nullptr when the file cannot be opened.
FILE* sys_open_read(const char* path);
// Why the last sys_open_read gave nullptr, in the system's words ("Is a directory", "Too
// many open files", "Permission denied"); nullptr when it opened the file or when no such
// file exists (the plain case, which the data file's own message says).
const char* sys_open_failure();
// A stream that reads the n bytes of data (which must stay while it is open); nullptr when
// none can be made.
FILE* sys_read_memory(const char* data, std::size_t n);
// Holds the current directory as the one relative data file paths are opened from, in
// place of any held before, so that a later change of the current directory does not
// change which file they name.
void sys_hold_data_directory();

// Writes all n bytes to the descriptor, as far as it takes them; safe in a signal handler.
void sys_write_descriptor(int fd, const char* data, std::size_t n);
// Writes n bytes to the standard output or error stream and flushes it: the bytes as they
// are to a file, a pipe or a terminal; on Windows, to a console, the characters of the UTF-8
// text (the console's code page would show its bytes as other characters).
void sys_write_stream(int stream, const char* data, std::size_t n);

// Standard output and error: shown through the console's teletype when the stream is the
// screen, else written to the stream.
void sys_write(int stream, const char* data, std::size_t n);
void sys_printf(int stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
// As sys_printf, for the system's own text (the -d dump): where the stream is not the
// screen, the text goes out in the locale's form.
void sys_print_text(int stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
