// The set, execute and mkdir commands, shared by scripts and the menu parser's set line.
#pragma once

#include "lex/words.h"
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

// The one reading of set's words after its keyword, NAME [type int|str] VALUE [+|- VALUE]...,
// for both of its readers: set_command, which runs them, and the kept form of a script line,
// which records them at load. p is after the keyword and its blanks. The sink is called for
// each part in order, at its position, and returns where the reading goes on, or nullptr to
// stop it there (the result is then nullptr):
//   name(p)         the name;
//   type(kind, p)   read_set_type's result, p after the type words (at the word after "type"
//                   when it is no type);
//   first(p)        the first value;
//   step(sign, p)   each later word: set_step_sign's sign, and p at its operand, or at the
//                   word itself for sign 0.
// Returns where the reading ended, the end of the line when no sink stopped it.
// The words are read as pasted says (nullptr: a line nothing typed was pasted into, as the
// kept form reads a line at load): a typed value is one word, and a keyword of set ("type"'s
// "int" or "str", "+", "-") taken from typed text stops the reading (nullptr after the
// message); at "type"'s own place a typed word is the value.
template <class Sink>
char* read_set_grammar(char* p, Sink& sink, const Pasted* pasted = nullptr) {
    p = sink.name(line_skip_blanks(pasted, p));
    if (p == nullptr) return nullptr;
    if (word_is(p, "type") && !line_word_typed(pasted, p) && typed_keyword(pasted, line_next_word(pasted, p)))
        return nullptr;
    int16_t kind = read_set_type(&p, pasted);
    if ((p = sink.type(kind, p)) == nullptr || (p = sink.first(p)) == nullptr) return nullptr;
    while (*p != '\0') {
        p = line_skip_blanks(pasted, p);
        int16_t sign = set_step_sign(p);
        if (sign != 0 && typed_keyword(pasted, p)) return nullptr;
        if ((p = sink.step(sign, sign != 0 ? line_next_word(pasted, p) : p)) == nullptr) return nullptr;
        p = line_skip_blanks(pasted, p);
    }
    return p;
}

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
