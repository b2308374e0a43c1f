// Scramble, then read back: the line reader gives the plain line back, with at most some
// leading blanks added, whether the line was scrambled or had to stay plain. A line longer
// than the reader takes in one piece is read in pieces, each restored on its own, as in a
// plain file: scramble must then leave it exactly as it is (a blank before a high first
// byte aside).
//   the input up to its first newline (included) is the plain line
#include <cstring>
#include <string>
#include <vector>

#include "datafile/reader.h"
#include "fuzz/fuzz_support.h"
#include "program/limits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // Bytes in, bytes out: the reader's conversion of a line's text is another target's.
    std::string plain(reinterpret_cast<const char*>(data), size);
    if (plain.size() > 4096 || plain.find('\0') != std::string::npos) return 0;
    std::size_t newline = plain.find('\n');
    if (newline != std::string::npos) plain.resize(newline + 1);

    // What the reader must give: the line without the CR before its newline.
    std::string expected = plain;
    if (newline != std::string::npos && newline > 0 && expected[newline - 1] == '\r') expected.erase(newline - 1, 1);

    std::vector<char> out(2 * plain.size() + LINE_BUFFER_SIZE);
    int length = scramble_line(plain.c_str(), out.data(), out.size());
    FUZZ_CHECK(length >= 0);
    std::string written(out.data(), static_cast<std::size_t>(length));
    FUZZ_CHECK(written.find('\0') == std::string::npos);

    // What is restored in one piece: the line without its newline and the CR before it,
    // which scrambling drops as the reader would.
    const std::size_t content = expected.size() - (newline != std::string::npos ? 1 : 0);
    if (content > static_cast<std::size_t>(LINE_BUFFER_SIZE - 2)) {
        bool high = !plain.empty() && (static_cast<unsigned char>(plain[0]) & 0x80);
        FUZZ_CHECK(written == (high ? " " + plain : plain));
        return 0;
    }

    std::string back;
    {
        MemoryFile file(written);
        FUZZ_CHECK(file.file != nullptr);
        char line[LINE_BUFFER_SIZE];
        while (read_line_bytes(file.file, line, LINE_BUFFER_SIZE)) back += line;
    }
    FUZZ_CHECK(back.size() >= expected.size());
    std::size_t added = back.size() - expected.size();
    FUZZ_CHECK(back.compare(added, std::string::npos, expected) == 0);
    FUZZ_CHECK(back.find_first_not_of(' ') >= added);
    return 0;
}
