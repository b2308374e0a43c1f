// The `using` format check: every format it accepts takes exactly one argument, of the
// value's kind, as the C library reads the format, and formats within the display buffer.
//   byte 0   bit 0: an integer value, else a string; then the format
#include <printf.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "program/limits.h"
#include "screen/items.h"
#include "vars/value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzInput in{data, size};
    uint16_t kind = (in.byte() & 1) ? VALUE_INT : VALUE_STR;
    std::string format = in.part();
    char conversion = format_conversion(format.c_str(), kind);
    if (conversion == 0) return 0;

    int types[4] = {};
    std::size_t arguments = parse_printf_format(format.c_str(), 4, types);
    FUZZ_CHECK(arguments == 1);
    const int type = types[0] & ~PA_FLAG_MASK;
    const int flags = types[0] & PA_FLAG_MASK;
    if (kind == VALUE_STR) {
        FUZZ_CHECK(type == PA_STRING && flags == 0);
        FUZZ_CHECK(conversion == 's');
    } else {
        FUZZ_CHECK(type == PA_INT || type == PA_CHAR);
        FUZZ_CHECK(flags == 0 || flags == PA_FLAG_SHORT);
        FUZZ_CHECK(std::strchr("diuxXoc", conversion) != nullptr);
    }

    // Formatted as the display does it, into its buffer: the C library reads one argument.
    char text[FORMAT_BUFFER_SIZE];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int written = kind == VALUE_STR ? std::snprintf(text, sizeof text, format.c_str(), "value")
                                    : std::snprintf(text, sizeof text, format.c_str(), -1);
#pragma GCC diagnostic pop
    FUZZ_CHECK(written >= 0);
    return 0;
}
