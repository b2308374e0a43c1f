// The set, execute and mkdir commands, shared by scripts and the menu parser's set line.
#pragma once

#include "vars/expand.h"

// What run_command_line gives for a line that the lock-down refused (nothing ran).
constexpr int COMMAND_REFUSED = -2;
// Runs a substituted command line through the shell and returns its status. Under
// MENURUN_SECURE each typed value goes to the shell quoted (typed_command_line), and a line
// that the lock-down refuses is not run: COMMAND_REFUSED after the message. Every command
// runner goes through here. A command that cannot be started says why in the message
// window.
int run_command_line(const char* line, const Pasted* pasted);
// Runs the user's interactive shell (the shell key) and returns its status; a shell that
// cannot be started says why, as a command does.
int run_user_shell();

// The words of set after its name, as set_command reads them and the kept form of a script
// line reads them at load:
// read_set_type reads "type int" or "type str" (VALUE_INT or VALUE_STR, *p moved past both
// words); 0 without "type" (*p left alone); -1 for "type" and any other word (*p at that word).
// The words are read as pasted says (nullptr: a line nothing typed was pasted into).
int16_t read_set_type(char** p, const Pasted* pasted = nullptr);
// set_step_sign is 1 for the step word "+", -1 for "-", 0 for any other word.
int16_t set_step_sign(const char* p);

// A number of a set whose value is an integer: the first value (sign 0), or a step that
// adds (sign 1) or subtracts (sign -1) it.
struct SetNumber {
    int16_t sign;
    int16_t number;
};
// What set_command does with an integer value once its words are read: the name (writable,
// NUL-ended, as set_command leaves it) looked up once, then the first number and each step
// stored, wrapping in 16 bits. The caller has settled that the value is an integer ("type
// int" written, or a variable that holds one).
void set_numbers(const Pasted* pasted, char* name, const SetNumber* numbers, int16_t count);
// The set, execute and mkdir commands, as a script's command handlers run them (cmd_set,
// cmd_execute, cmd_mkdir): p is the position after the keyword and its blanks; the result is
// where the run goes on, or nullptr when the lock-down refused the line (its message shown:
// the script ends there). pasted is what the substitution of the line pasted of typed
// values, nullptr for a line that nothing was pasted into (the menu parser's set line),
// which every reader of the line asks.
char* set_command(const Pasted* pasted, char* p);
char* execute_command(const Pasted* pasted, char* p);
char* mkdir_command(const Pasted* pasted, char* p);
