// The set, execute and mkdir commands, shared by scripts and the menu parser's set line.
#pragma once

#include "vars/expand.h"

struct Script;

// Runs a substituted command line through the shell and returns its status; refuses it
// (the message, -1) with MENURUN_SECURE when pasted typed text holds a character that is
// active for the shell. Every command runner goes through here. A command that cannot be
// started says why in the message window.
int run_command_line(const char* line, const Pasted* pasted);
// Runs the user's interactive shell (the shell key) and returns its status; a shell that
// cannot be started says why, as a command does.
int run_user_shell();

// Typed text is data, never language (both with MENURUN_SECURE only; each shows its message
// when it refuses):
// typed_keyword is true when the command keyword at word, in the substituted text that
// pasted describes, holds typed text: the line is then not run further.
bool typed_keyword(char* word, const Pasted* pasted);
// typed_option is true when a word of a nested run's name argument, argument (inside the
// substituted text), begins with '-' and holds typed text: it would be read as an option,
// so the run is refused. A data file's own options stay as written.
bool typed_option(char* argument, const Pasted* pasted);

// Command handlers: p is the position after the keyword and its blanks; the result is where
// the run goes on (never nullptr for these three).
char* cmd_set(Script* script, char* p);
char* cmd_execute(Script* script, char* p);
char* cmd_mkdir(Script* script, char* p);
