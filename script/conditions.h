// The if command and its conditions.
#pragma once
#include <cstdint>

#include "script/script.h"

extern const char* const if_conditions[];

// p is the condition's first argument; sets *flag to 1 or 0 and returns the position after
// the arguments, blanks skipped.
using ConditionHandler = char* (*)(char* p, int16_t* flag);
// The handler of each condition of if_conditions, in its order.
extern const ConditionHandler condition_handlers[];

char* cmd_if(Script* script, char* p);
char* cond_inrange(char* p, int16_t* flag);
char* cond_isdir(char* p, int16_t* flag);
char* cond_isfile(char* p, int16_t* flag);
char* cond_isdev(char* p, int16_t* flag);
char* cond_issame(char* p, int16_t* flag);
