// For tests: variables set from literals, as a script's set sets them.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "vars/variables.h"

// An owned, NUL-terminated copy of text, as a string value or an entry's text holds it.
inline std::unique_ptr<char[]> owned_text(const char* text) {
    auto copy = std::make_unique<char[]>(std::strlen(text) + 1);
    std::strcpy(copy.get(), text);
    return copy;
}

// Each returns set_variable's result; the name is handed over in a writable copy of its own.
// typed marks the value as typed by the user, as getchar, getstring and input store theirs.
inline int16_t set_int(std::string name, int16_t number, bool typed = false) {
    return set_variable(name.data(), Value{VALUE_INT, number, nullptr, typed});
}

inline int16_t set_string(std::string name, const std::string& text, bool typed = false) {
    return set_variable(name.data(), Value{VALUE_STR, 0, owned_text(text.c_str()), typed});
}
