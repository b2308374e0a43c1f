#include "text/compose.h"

#include <gtest/gtest.h>

#include <string>

// Text comes in as NFC: decomposed accents compose, Thai marks (which have no composed form)
// and text below U+0300 stay, and a text NFC would lengthen or that is not UTF-8 is left.
TEST(Compose, TextComesInComposed) {
    struct Row { const char* text; const char* composed; bool changed; };
    const Row rows[] = {
        {"caf" "e\xCC\x81", "caf\xC3\xA9", true},
        {"a\xCC\x8A" "b", "\xC3\xA5" "b", true},
        {"\xE0\xB8\xAA\xE0\xB8\xB1", "\xE0\xB8\xAA\xE0\xB8\xB1", false},  // สั
        {"Привет", "Привет", false},
        {"\xE0\xA5\x98", "\xE0\xA5\x98", false},  // क़ decomposes into more bytes: left
        {"e\xCC\x81\xFF", "e\xCC\x81\xFF", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        std::string text = r.text;
        EXPECT_EQ(text_compose(text.data()), r.changed);
        EXPECT_EQ(text.c_str(), std::string(r.composed));
    }
    EXPECT_EQ(unicode_compose('e', 0x301), 0xE9u);
    EXPECT_EQ(unicode_compose(0xE2A, 0xE31), 0u);
    EXPECT_EQ(unicode_compose('e', 0x200D), 0u);
}
