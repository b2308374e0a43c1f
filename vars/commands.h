// The set, execute and mkdir commands, shared by scripts and the menu parser's set line.
#pragma once

struct Script;

// Command handlers: p is the position after the keyword and its blanks; the result is where
// the run goes on (never nullptr for these three).
char* cmd_set(Script* script, char* p);
char* cmd_execute(Script* script, char* p);
char* cmd_mkdir(Script* script, char* p);
