/*
 * Runs each value of one table through write_decimal, decimal_length and write_decimal_before, and
 * expects the same digits and length from all three.
 */
#include "base/decimal.h"

#include <gtest/gtest.h>

#include <string>

TEST(WriteDecimal, EveryDigitOfEveryWidth) {
    struct Row { uint32_t value; const char* text; };
    const Row rows[] = {
        {0, "0"},         {7, "7"},           {10, "10"},          {99, "99"},
        {100, "100"},     {9999, "9999"},     {10000, "10000"},    {32768, "32768"},
        {123456, "123456"}, {4294967295u, "4294967295"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        char out[DECIMAL_DIGITS_MAX + 1] = {};
        std::size_t n = write_decimal(out, r.value);
        EXPECT_EQ(std::string(out, n), r.text);
        EXPECT_EQ(decimal_length(r.value), n);
        // Written from the right: the last digit just before the end given.
        char back[16] = {};
        // The ten digits of 4294967295 start at back + 2, so even the longest value stays inside
        // the buffer.
        char* start = write_decimal_before(back + 12, r.value);
        EXPECT_EQ(std::string(start, static_cast<std::size_t>(back + 12 - start)), r.text);
    }
}
