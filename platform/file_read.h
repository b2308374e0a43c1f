// Reading a stream that only the program's one thread reads: without a lock per character.
#pragma once
#include <cstdio>

inline int file_getc(FILE* file) {
#if defined(_WIN32)
    return _getc_nolock(file);
#else
    return getc_unlocked(file);
#endif
}
