// A typed value of the data language.
#pragma once
#include <cstdint>
#include <memory>

constexpr uint16_t VALUE_INT = 256;
constexpr uint16_t VALUE_STR = 512;

struct Value {
    uint16_t kind;  // VALUE_INT, VALUE_STR, or 0 for no value
    int16_t int_value;
    std::unique_ptr<char[]> string_value;  // owned heap string when kind is VALUE_STR
};
