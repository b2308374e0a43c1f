// A typed value of the data language.
#pragma once
#include <cstdint>
#include <memory>

constexpr uint16_t VALUE_INT = 256;
constexpr uint16_t VALUE_STR = 512;

struct Value {
    uint16_t kind;  // VALUE_INT, VALUE_STR, or 0 for no value
    int16_t int_value;
    // Owned heap string when kind is VALUE_STR; nullptr where no memory could be had for it,
    // which every reader takes as the empty string.
    std::unique_ptr<char[]> string_value;
    // Typed at the keyboard (getstring, getchar), or built from a line that pasted such a
    // value: with MENURUN_SECURE it may not change what a command does.
    bool typed = false;
    // Typed, and built from a line that pasted a value that was not typed beside the typed
    // text (an environment value, say): a refusal under MENURUN_SECURE shows the line as the
    // data file has it for this value, never its text.
    bool holds_untyped = false;
};
