// The input commands and the nested runs of a script.
#pragma once

#include "script/script.h"

char* cmd_getchar(Script* script, char* p);
char* cmd_getstring(Script* script, char* p);
char* cmd_runmenu(Script* script, char* p);
char* cmd_runscript(Script* script, char* p);
