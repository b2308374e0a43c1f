// The if command and its conditions.
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/script.h"

extern const char* const if_conditions[];
// The index of the condition in if_conditions that the kept form of a line names.
enum : int16_t { CONDITION_ISSAME = 4 };

// p is the condition's first argument; sets *flag to 1 or 0 and returns the position after
// the arguments, blanks skipped.
using ConditionHandler = char* (*)(char* p, int16_t* flag);
// The handler of each condition of if_conditions, in its order.
extern const ConditionHandler condition_handlers[];

// The condition word at p as if reads it: its index in if_conditions and *next at the word
// after it, or -1 after "error: unknown if word: ..." (the line from the word on).
int16_t read_condition(char* p, char** next);
char* cmd_if(Script* script, char* p);
char* cond_inrange(char* p, int16_t* flag);
char* cond_isdir(char* p, int16_t* flag);
char* cond_isfile(char* p, int16_t* flag);
char* cond_isdev(char* p, int16_t* flag);
char* cond_issame(char* p, int16_t* flag);
// What issame compares: two texts equal, letter case ignored.
bool same_texts(const char* a, std::ptrdiff_t a_length, const char* b, std::ptrdiff_t b_length);
