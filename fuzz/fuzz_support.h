// What the fuzz targets share: a check that stops the run with its reason, the input cut
// into parts, and a data file held in memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Stops the run when a property that must hold does not: the fuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                            \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "%s:%d: does not hold: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                \
        }                                                                                \
    } while (0)

// Reads an input front to back: single bytes for choices, then the rest as text.
struct FuzzInput {
    const uint8_t* data;
    std::size_t size;

    uint8_t byte() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    // The bytes up to the first NUL (taken) or the end.
    std::string part() {
        std::size_t n = 0;
        while (n < size && data[n] != 0) ++n;
        std::string text(reinterpret_cast<const char*>(data), n);
        data += n;
        size -= n;
        if (size > 0) {
            ++data;
            --size;
        }
        return text;
    }
    std::string rest() {
        std::string text(reinterpret_cast<const char*>(data), size);
        data += size;
        size = 0;
        return text;
    }
};

// A data file read from memory, as the line reader reads a file.
struct MemoryFile {
    FILE* file;
    explicit MemoryFile(std::string& text)
        : file(text.empty() ? std::fopen("/dev/null", "r") : fmemopen(text.data(), text.size(), "r")) {}
    ~MemoryFile() {
        if (file) std::fclose(file);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
};
