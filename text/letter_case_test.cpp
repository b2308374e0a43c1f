#include "text/letter_case.h"

#include <gtest/gtest.h>

#include <cstdint>

// Letters of every alphabet and their simple case mappings; nothing that is not a letter
// has a case.
TEST(LetterCase, LettersAndTheirForms) {
    struct Row { uint32_t ch; bool letter; uint32_t upper, lower, fold; };
    const Row rows[] = {
        {'a', true, 'A', 'a', 'a'},          {'Q', true, 'Q', 'q', 'q'},
        {0x11F, true, 0x11E, 0x11F, 0x11F},  {0xE7, true, 0xC7, 0xE7, 0xE7},      // ğ ç
        {0x434, true, 0x414, 0x434, 0x434},  {0x3C2, true, 0x3A3, 0x3C2, 0x3C3},  // д ς
        {0x131, true, 'I', 0x131, 0x131},    {0x130, true, 0x130, 'i', 0x130},    // ı İ
        {0xDF, true, 0x1E9E, 0xDF, 0xDF},    {0x4E2D, true, 0x4E2D, 0x4E2D, 0x4E2D},  // ß 中
        {'[', false, '[', '[', '['},         {'1', false, '1', '1', '1'},
        {0x24B6, false, 0x24B6, 0x24B6, 0x24B6},  // Ⓐ: a symbol
        {0x301, false, 0x301, 0x301, 0x301},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ch);
        EXPECT_EQ(unicode_letter(r.ch), r.letter);
        EXPECT_EQ(unicode_upper(r.ch), r.upper);
        EXPECT_EQ(unicode_lower(r.ch), r.lower);
        EXPECT_EQ(unicode_fold(r.ch), r.fold);
    }
}

// The table that the Windows build takes letter case from says what the library says, over
// the whole code range.
TEST(LetterCase, GeneratedTableAgreesWithTheLibrary) {
    int differ = 0;
    for (uint32_t ch = 0; ch <= 0x110010; ++ch) {
        bool letter = unicode_letter(ch);
        bool same = unicode_letter_from_table(ch) == letter &&
                    (!letter || (unicode_upper_from_table(ch) == unicode_upper(ch) &&
                                 unicode_lower_from_table(ch) == unicode_lower(ch)));
        if (!same && ++differ < 10) ADD_FAILURE() << std::hex << ch;
    }
    EXPECT_EQ(differ, 0);
}
