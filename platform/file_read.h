// Reading a stream that only the program's one thread reads: without a lock per character;
// and the stream's owner, which closes it.
#pragma once
#include <cstdio>
#include <memory>

struct FileClose {
    void operator()(FILE* file) const { std::fclose(file); }
};
// An open stream with its owner: closed when the owner is reset or goes.
using OwnedFile = std::unique_ptr<FILE, FileClose>;

inline int file_getc(FILE* file) {
#if defined(_WIN32)
    return _getc_nolock(file);
#else
    return getc_unlocked(file);
#endif
}
