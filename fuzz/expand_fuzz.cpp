// Substitution into every destination size the system uses: the text written is the full
// result cut at size - 1, and the cut flag says exactly whether it was cut.
//   byte 0   the number of variables to set first (low 3 bits), byte 1 a further size
//   then     for each variable its name and its value, each up to a NUL; then the text
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/memory.h"
#include "platform/memory_console.h"
#include "program/limits.h"
#include "vars/expand.h"
#include "vars/value.h"
#include "vars/variables.h"

namespace {

constexpr std::size_t FULL_SIZE = 1 << 20;
char full[FULL_SIZE];

void set_string(std::string name, const std::string& text) {
    Value value{};
    value.kind = VALUE_STR;
    value.string_value = alloc_text(text.size() + 1);
    if (!value.string_value) return;
    std::memcpy(value.string_value.get(), text.c_str(), text.size() + 1);
    set_variable(name.data(), std::move(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static MemoryConsole con;
    console_install(&con);
    FuzzInput in{data, size};
    int variables = in.byte() & 7;
    std::size_t extra_size = 1 + in.byte() * 3u;
    for (int i = 0; i < variables; ++i) {
        std::string name = in.part();
        std::string value = in.part();
        if (value.size() > 256) value.resize(256);
        if (!name.empty()) set_string(name, value);
    }
    std::string source = in.rest();
    if (source.size() > 2048) source.resize(2048);

    // A first substitution may import names from the environment, and a name imported is
    // then found by its first word as every stored one is; from the second on the result
    // stays the same.
    std::string copy = source;
    FUZZ_CHECK(expand_text(full, FULL_SIZE, copy.data()) == 0);
    copy = source;
    FUZZ_CHECK(expand_text(full, FULL_SIZE, copy.data()) == 0);
    const std::string result = full;
    copy = source;
    FUZZ_CHECK(expand_text(full, FULL_SIZE, copy.data()) == 0);
    FUZZ_CHECK(result == full);

    const std::size_t sizes[] = {1, 2, COMMAND_BUFFER_SIZE, PATH_BUFFER_SIZE, SUBLINE_SIZE, LABEL_BUFFER_SIZE,
                                 NAME_BUFFER_SIZE, extra_size};
    std::vector<char> dest;
    for (std::size_t n : sizes) {
        dest.assign(n + 16, '\x7f');
        copy = source;
        int16_t r = expand_text(dest.data(), n, copy.data());
        bool cut = result.size() > n - 1;
        FUZZ_CHECK(r == (cut ? -1 : 0));
        FUZZ_CHECK(std::strlen(dest.data()) == (cut ? n - 1 : result.size()));
        FUZZ_CHECK(std::memcmp(dest.data(), result.data(), std::strlen(dest.data())) == 0);
        for (std::size_t i = n; i < dest.size(); ++i) FUZZ_CHECK(dest[i] == '\x7f');
    }
    free_variables();
    return 0;
}
