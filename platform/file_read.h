// Reading a stream that only the program's one thread reads: without a lock per character;
// and the owner of a stream of the C library's (a file, a stream over memory), which closes it.
#pragma once
#include <cstdio>
#include <memory>

inline int file_getc(FILE* file) {
#if defined(_WIN32)
    return _getc_nolock(file);
#else
    return getc_unlocked(file);
#endif
}

// Closes a stream with fclose. A data file opened with open_data_file has its own owner,
// OwnedDataFile (datafile/encoding.h), since its text may be held apart from the stream.
struct FileClose {
    void operator()(FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<FILE, FileClose>;
