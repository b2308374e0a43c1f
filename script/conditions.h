// The if command and its conditions.
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/script.h"

// The conditions of if, one line each: X(enumerator, keyword, handler), in the order of the
// keyword table. The enum, if_conditions and the handler table are made from this list.
#define CONDITION_LIST(X)                      \
    X(CONDITION_INRANGE, "inrange", cond_inrange) \
    X(CONDITION_ISDIR, "isdir", cond_isdir)       \
    X(CONDITION_ISFILE, "isfile", cond_isfile)    \
    X(CONDITION_ISDEV, "isdev", cond_isdev)       \
    X(CONDITION_ISSAME, "issame", cond_issame)

// The keywords of CONDITION_LIST; "" ends the table.
extern const char* const if_conditions[];
// The index of each condition of if_conditions, as lookup_word gives it.
enum Condition : int16_t {
#define CONDITION_ENUMERATOR(id, word, handler) id,
    CONDITION_LIST(CONDITION_ENUMERATOR)
#undef CONDITION_ENUMERATOR
    CONDITION_COUNT,
};

// p is the condition's first argument, in the line that pasted describes (nullptr: a line
// nothing typed was pasted into); sets *flag to 1 or 0 and returns the position after the
// arguments, blanks skipped, or nullptr after the lock-down refused a typed path (the script
// ends). Each argument is read as the record says: a typed value one whole argument.
using ConditionHandler = char* (*)(const Pasted* pasted, char* p, int16_t* flag);
// The handler of each condition of if_conditions, in its order.
extern const ConditionHandler condition_handlers[];

// The condition word at p as if reads it: its index in if_conditions and *next at the word
// after it, or -1 after "error: unknown if word: ..." (the line from the word on; under
// MENURUN_SECURE the line as written). The words are read as pasted says (nullptr: a line
// nothing typed was pasted into).
int16_t read_condition(char* p, char** next, const Pasted* pasted = nullptr);
// "not" at *p, as if reads it and the kept form of a script line reads it at load: true with
// *p moved past it, else false with *p left alone.
bool read_if_not(char** p, const Pasted* pasted = nullptr);
char* cmd_if(Script* script, char* p);
char* cond_inrange(const Pasted* pasted, char* p, int16_t* flag);
char* cond_isdir(const Pasted* pasted, char* p, int16_t* flag);
char* cond_isfile(const Pasted* pasted, char* p, int16_t* flag);
char* cond_isdev(const Pasted* pasted, char* p, int16_t* flag);
char* cond_issame(const Pasted* pasted, char* p, int16_t* flag);
// What issame compares: two texts equal, letter case ignored.
bool same_texts(const char* a, std::ptrdiff_t a_length, const char* b, std::ptrdiff_t b_length);
