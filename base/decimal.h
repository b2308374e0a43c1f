// The one writer of decimal numbers: the escape output, the tool's pictures and the
// substitution of integers all write their digits through it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Room for the digits of any uint32_t.
constexpr std::size_t DECIMAL_DIGITS_MAX = 10;

namespace decimal_detail {
// The two digits of every number below 100, for writing numbers two digits at a time.
constexpr std::array<char, 200> digit_pairs() {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}
inline constexpr std::array<char, 200> pairs = digit_pairs();
}  // namespace decimal_detail

// The number of decimal digits of value (1 for 0). The 16-bit values of the data language
// are the common case: they take the first branch.
constexpr std::size_t decimal_length(uint32_t value) {
    if (value < 100000) return value >= 10000 ? 5 : value >= 1000 ? 4 : value >= 100 ? 3 : value >= 10 ? 2 : 1;
    std::size_t n = 6;
    for (uint32_t power = 1000000; n < DECIMAL_DIGITS_MAX && value >= power; power *= 10) ++n;
    return n;
}

// Writes the digits of value, every one of them, so that the last one stands just before
// end, and returns where the first one stands. No NUL is written.
inline char* write_decimal_before(char* end, uint32_t value) {
    char* p = end;
    for (; value >= 100; value /= 100) {
        p -= 2;
        std::memcpy(p, decimal_detail::pairs.data() + 2 * (value % 100), 2);
    }
    if (value >= 10) {
        p -= 2;
        std::memcpy(p, decimal_detail::pairs.data() + 2 * value, 2);
    } else {
        *--p = static_cast<char>('0' + value);
    }
    return p;
}

// Writes the digits of value from out on (DECIMAL_DIGITS_MAX bytes of room are enough) and
// returns their number. No NUL is written.
inline std::size_t write_decimal(char* out, uint32_t value) {
    std::size_t n = decimal_length(value);
    write_decimal_before(out + n, value);
    return n;
}
