// The input commands and the nested runs of a script.
#pragma once
#include <cstdint>

#include "script/script.h"

// The words of both are read as pasted says (nullptr: a line nothing typed was pasted into);
// an option word that holds typed text refuses the line (-1 after the message).
// The option words of a getchar line (at p, after the name), read as getchar reads them before
// the first key: each word that is no option is reported. menurun-tool check reads them so.
int16_t read_getchar_words(char* p, const Pasted* pasted = nullptr);

// The option words of a getstring line (at p, after the name), as getstring reads them.
struct GetstringWords {
    int16_t length;
    int16_t convert;  // 1 upper case, 2 lower case
    bool word_only;
    bool allow_null;
};
// Reads the words into *options (zero-filled by the caller), reporting each unknown word;
// -1 after "error: 0 zero string length" when the length is missing, 0 or negative.
int16_t read_getstring_words(char* p, GetstringWords* options, const Pasted* pasted = nullptr);

char* cmd_getchar(Script* script, char* p);
char* cmd_getstring(Script* script, char* p);
char* cmd_runmenu(Script* script, char* p);
char* cmd_runscript(Script* script, char* p);
