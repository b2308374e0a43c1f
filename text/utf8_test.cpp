#include "text/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

TEST(Utf8Decode, ReadsCharactersAndRefusesBadForms) {
    struct Row { const char* bytes; int16_t length; uint32_t ch; };
    const Row rows[] = {
        {"A", 1, 'A'},
        {"\xC3\xA7", 2, 0xE7},                 // ç
        {"\xD0\x9F", 2, 0x41F},                // П
        {"\xE2\x82\xAC", 3, 0x20AC},           // €
        {"\xEF\xBF\xBD", 3, 0xFFFD},
        {"\xF0\x9F\x98\x80", 4, 0x1F600},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},     // the last character
        {"\xED\x9F\xBF", 3, 0xD7FF},           // just below the surrogates
        {"\x80", UTF8_INVALID, 0},             // a stray continuation byte
        {"\xC0\xAF", UTF8_INVALID, 0},         // overlong '/'
        {"\xC1\xBF", UTF8_INVALID, 0},
        {"\xE0\x9F\xBF", UTF8_INVALID, 0},     // overlong, caught at its second byte
        {"\xF0\x8F\xBF\xBF", UTF8_INVALID, 0},
        {"\xED\xA0\x80", UTF8_INVALID, 0},     // a surrogate
        {"\xF4\x90\x80\x80", UTF8_INVALID, 0}, // beyond U+10FFFF
        {"\xF5\x80\x80\x80", UTF8_INVALID, 0},
        {"\xFF", UTF8_INVALID, 0},
        {"\xE2\x82" "A", UTF8_INVALID, 0},     // cut short by another character
        {"\xE2\x82", UTF8_INVALID, 0},         // cut short by the NUL
        {"", 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(std::string(r.bytes)));
        uint32_t ch = 0;
        EXPECT_EQ(utf8_decode_char(r.bytes, nullptr, &ch), r.length);
        if (r.length > 0) {
            EXPECT_EQ(ch, r.ch);
        }
    }
}

// The end given stops the decoder as a NUL does, except that a valid beginning it cuts off
// is told apart (a stream may bring the rest); the bytes past end are never read, so they
// may be anything, even a missing NUL.
TEST(Utf8Decode, StopsAtTheEndGiven) {
    const char euro[3] = {'\xE2', '\x82', '\xAC'};  // no NUL
    uint32_t ch = 0;
    EXPECT_EQ(utf8_decode_char(euro, euro + 3, &ch), 3);
    EXPECT_EQ(ch, 0x20ACu);
    EXPECT_EQ(utf8_decode_char(euro, euro + 2, &ch), UTF8_CUT);
    EXPECT_EQ(utf8_decode_char(euro, euro + 1, &ch), UTF8_CUT);
    EXPECT_EQ(utf8_decode_char(euro, euro, &ch), 0);
    EXPECT_EQ(utf8_decode_char(euro + 1, euro + 3, &ch), UTF8_INVALID);
    const char bad[2] = {'\xE0', '\x80'};  // can never become a character
    EXPECT_EQ(utf8_decode_char(bad, bad + 2, &ch), UTF8_INVALID);
    const char a[1] = {'a'};
    EXPECT_EQ(utf8_decode_char(a, a + 1, &ch), 1);
    EXPECT_EQ(ch, uint32_t{'a'});
}

// Every character encodes to the bytes the decoder reads back as it; surrogates and values
// beyond Unicode have no form.
TEST(Utf8Encode, RoundTripsEveryCharacter) {
    for (uint32_t ch = 1; ch < 0x110000; ++ch) {
        char out[UTF8_CHAR_MAX + 1] = {};
        int16_t n = utf8_encode_char(ch, out);
        if (ch >= 0xD800 && ch < 0xE000) {
            ASSERT_EQ(n, 0) << ch;
            continue;
        }
        uint32_t back = 0;
        ASSERT_EQ(n, ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4) << ch;
        ASSERT_EQ(utf8_decode_char(out, out + n, &back), n) << ch;
        ASSERT_EQ(back, ch);
    }
    char out[UTF8_CHAR_MAX] = {};
    EXPECT_EQ(utf8_encode_char(0x110000, out), 0);
    EXPECT_EQ(utf8_encode_char(0xFFFFFFFF, out), 0);
}

TEST(Utf8Text, ValidityAndCount) {
    struct Row { const char* text; bool valid; int16_t count; };
    const Row rows[] = {
        {"", true, 0},
        {"menu", true, 4},
        {"a\xC3\xA7\xC3\xBA" "car", true, 6},          // açúcar
        {"\xD0\x9F\xD1\x80\xD0\xB8", true, 3},         // При
        {"10 \xE2\x82\xAC", true, 4},                  // 10 €
        {"\xF0\x9F\x98\x80!", true, 2},
        {"St\x81" "ck", false, 5},                     // code page 437 ü: one byte, one character
        {"\xE2\x82" "A", false, 3},                    // each byte of a cut character alone
        {"\xC3\xA7\x80\x80", false, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(std::string(r.text)));
        EXPECT_EQ(utf8_valid(r.text, nullptr), r.valid);
        EXPECT_EQ(utf8_count(r.text, nullptr), r.count);
    }
    const char* text = "\xD0\x9F\xD1\x80\xD0\xB8";
    EXPECT_TRUE(utf8_valid(text, text + 4));
    EXPECT_FALSE(utf8_valid(text, text + 3));  // the end cuts the second letter
    EXPECT_EQ(utf8_count(text, text + 4), 2);
    EXPECT_EQ(utf8_count(text, text + 3), 2);  // П and a byte that stands alone
}

// Stepping on visits every character's start, mixed and invalid bytes included, as many
// as the count gives, and stops at the end.
TEST(Utf8Step, VisitsEveryStart) {
    const char* texts[] = {
        "",
        "plain",
        "a\xC3\xA7\xC3\xBA" "c",
        "\xE2\x94\x80\xE2\x82\xAC\xF0\x9F\x98\x80z",
        "\x80\x80\x80\x80\x80",
        "\xE2\x82" "A\xC3",
        "\xC3\xA9\xA9\xA9",
        "\xF0\x9F\x98",
        "\xED\xA0\x80x",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        const char* end = text + std::strlen(text);
        std::vector<const char*> on;
        for (const char* p = text; p < end; p = utf8_next(p, nullptr)) on.push_back(p);
        EXPECT_EQ(utf8_next(end, nullptr), end);
        EXPECT_EQ(static_cast<int16_t>(on.size()), utf8_count(text, nullptr));
    }
    const char text[] = "\xD0\x9F!";
    EXPECT_EQ(utf8_next(text, nullptr), text + 2);
    EXPECT_EQ(utf8_next(text, text + 1), text + 1);  // the end cuts П: its byte alone
}

TEST(Utf8Cut, NeverSplitsACharacter) {
    struct Row { const char* text; std::size_t n; std::size_t kept; };
    const Row rows[] = {
        {"abc", 2, 2},
        {"abc", 9, 3},
        {"a\xD0\x9F" "b", 1, 1},     // before П
        {"a\xD0\x9F" "b", 2, 1},     // inside П: П goes
        {"a\xD0\x9F" "b", 3, 3},
        {"\xE2\x82\xAC", 1, 0},       // inside €
        {"\xE2\x82\xAC", 2, 0},
        {"\xF0\x9F\x98\x80!", 3, 0},  // inside a four-byte character
        {"\x80\x80\x80\x80\x80", 2, 2}, // stray continuation bytes are no character
    };
    for (const Row& row : rows)
        EXPECT_EQ(utf8_cut(row.text, std::strlen(row.text), row.n), row.kept) << row.text << " at " << row.n;
}

TEST(Utf8Cut, MendingDropsOnlyAnIncompleteLastCharacter) {
    struct Row { const char* text; const char* mended; };
    const Row rows[] = {
        {"ab\xE2\x82", "ab"}, {"ab\xE2", "ab"}, {"\xD0", ""}, {"a\xE2\x82\xAC", "a\xE2\x82\xAC"},
        {"abc", "abc"}, {"", ""}, {"a\x80", "a\x80"},
    };
    for (const Row& row : rows) {
        std::string text = row.text;
        utf8_mend_cut(text.data());
        EXPECT_STREQ(text.c_str(), row.mended) << row.text;
    }
}

TEST(Utf8Take, StepsThroughCharactersAndStrayBytes) {
    const char* text = "A\xD0\x9F\x80\xE2\x82\xAC";
    const char* p = text;
    std::vector<uint32_t> got;
    while (uint32_t ch = utf8_take(&p)) got.push_back(ch);
    EXPECT_EQ(got, (std::vector<uint32_t>{'A', 0x41F, 0xFFFD, 0x20AC}));
    EXPECT_EQ(*p, '\0');
}
