// The if command and its conditions.
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/script.h"

extern const char* const if_conditions[];
// The index of the condition in if_conditions that the kept form of a line names.
enum : int16_t { CONDITION_ISSAME = 4 };

// p is the condition's first argument, in the line that pasted describes (nullptr: a line
// nothing typed was pasted into); sets *flag to 1 or 0 and returns the position after the
// arguments, blanks skipped, or nullptr after the lock-down refused a typed path (the script
// ends). Each argument is read as the record says: a typed value one whole argument.
using ConditionHandler = char* (*)(const Pasted* pasted, char* p, int16_t* flag);
// The handler of each condition of if_conditions, in its order.
extern const ConditionHandler condition_handlers[];

char* cmd_if(Script* script, char* p);
char* cond_inrange(const Pasted* pasted, char* p, int16_t* flag);
char* cond_isdir(const Pasted* pasted, char* p, int16_t* flag);
char* cond_isfile(const Pasted* pasted, char* p, int16_t* flag);
char* cond_isdev(const Pasted* pasted, char* p, int16_t* flag);
char* cond_issame(const Pasted* pasted, char* p, int16_t* flag);
// What issame compares: two texts equal, letter case ignored.
bool same_texts(const char* a, std::ptrdiff_t a_length, const char* b, std::ptrdiff_t b_length);
