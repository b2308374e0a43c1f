/*
 * Runs the word scanners over tables of inputs and compares what they return, copy or store with
 * the expected values. Where a scanner moves through a text, the row's text goes into a fresh
 * writable buffer and the returned pointer is turned back into an offset, so a row pins both the
 * value and how far the scanner went. Where two functions must agree, as the plain and the indexed
 * lookup, one serves as the measure of the other. The tests share no state and can run in any
 * order.
 */
#include "lex/words.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A writable copy of a literal, as the scanners work on their callers' buffers.
struct Text {
    // Holds 127 characters and the NUL. strcpy checks no length, so a longer row would overrun it;
    // add_default_extension also appends within this room.
    char buf[128];
    explicit Text(const char* s) {
        std::memset(buf, 0, sizeof buf);
        std::strcpy(buf, s);
    }
    char* at(int offset = 0) { return buf + offset; }
    // Meaningful only for a pointer into this same object's buf, since pointers into different
    // arrays cannot be subtracted.
    int offset_of(const char* p) const { return static_cast<int>(p - buf); }
};

}  // namespace

TEST(IsBlank, ExactlySixCharacters) {
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the loop.
    for (int c = 0; c < 256; ++c) {
        bool expected = c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
        // Where char is signed, values from 128 up become negative here, so this also checks that
        // is_blank indexes its table by the unsigned byte.
        EXPECT_EQ(is_blank(static_cast<char>(c)), expected) << c;
    }
}

TEST(SkipScanners, StopWhereTheirRuleEnds) {
    // The numbers are offsets from the start of the text. In " \t\r\n\v\fx y" six blanks lead to x
    // at 6, skip_nonblanks stays at 0 because it starts on a blank, and next_word passes x and one
    // blank to reach 8.
    struct Row { const char* text; int skip_blanks, skip_nonblanks, next_word; };
    const Row rows[] = {
        {"", 0, 0, 0},
        {"   ", 3, 0, 3},
        {"abc", 0, 3, 3},
        {"abc  ", 0, 3, 5},
        {" \t\r\n\v\fx y", 6, 0, 8},
        {"one two", 0, 3, 4},
        {"  one \t two", 2, 0, 8},
        {"\"a b\" c", 0, 2, 3},  // next_word knows no quoted strings
        {"\xA0\xFF z", 0, 2, 3},  // high characters are no blanks
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        Text t(r.text);
        EXPECT_EQ(t.offset_of(skip_blanks(t.at())), r.skip_blanks);
        EXPECT_EQ(t.offset_of(skip_nonblanks(t.at())), r.skip_nonblanks);
        EXPECT_EQ(t.offset_of(next_word(t.at())), r.next_word);
    }
}

TEST(WordIs, MatchesTheWholeFirstWordUnderLetterCase) {
    struct Row { const char* text; const char* keyword; int16_t result; };
    // Pairs such as [ and { or @ and ` differ just in the 0x20 bit, so a fold that set that bit
    // without a range check would match them. "\xC3\xA9" and "\xC3\x89" agree in their first byte
    // and differ in the second, which makes word_is_beyond_ascii step back one byte to compare the
    // whole character.
    const Row rows[] = {
        {"menu", "menu", 1},     {"MENU", "menu", 1},      {"Menu", "menu", 1},
        {"  menu main", "menu", 1}, {"\tmenu", "menu", 1}, {"menus", "menu", 0},
        {"men", "menu", 0},      {"menu,", "menu", 0},     {"", "menu", 0},
        {"", "", 1},             {"   ", "", 1},           {"x", "", 0},
        // Letters of every alphabet fold, and nothing else: not punctuation or digits.
        {"[x", "{x", 0},         {"@", "`", 0},            {"1", "\x11", 0},
        {"\xC3\xA9", "\xC3\x89", 1}, {"\xD0\x96", "\xD0\xB6", 1}, {"\xC3\xA9", "\xC3\xA9", 1},
        {"меню", "МЕНЮ", 1},     {"ağaç", "AĞAÇ", 1},      {"ς", "Σ", 1},
        {"ı", "i", 0},           {"İ", "i", 0},            {"①", "⑴", 0},
        {"\u212A", "k", 0},      {"ſet", "set", 0},        {"\u212A", "\u212A", 1},
        {"мен", "меню", 0},      {"меню", "мен", 0},       {"\xC3", "\xC3\x89", 0},
        {"set x", "set y", 1},  // the keyword's comparison ends at its blank
        {"\"set", "set", 0},
    };
    for (const Row& r : rows) {
        // The keyword is part of the trace because several rows share a text or a keyword.
        SCOPED_TRACE(std::string(r.text) + " / " + r.keyword);
        EXPECT_EQ(word_is(r.text, r.keyword), r.result);
    }
}

TEST(LookupWord, FirstMatchingIndexOrMinusOne) {
    // "menu" and "MENU" are the same under letter case, so index 3 can never be returned: the
    // lower index wins.
    const char* const table[] = {"unknown", "menu", "script", "MENU", ""};
    struct Row { const char* text; int16_t index; };
    const Row rows[] = {
        {"menu x", 1}, {"Script", 2}, {"unknown", 0}, {"", -1}, {"   ", -1}, {"nothing", -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(lookup_word(r.text, table), r.index);
    }
    // A table of just the closing "" has no keywords, and both lookups must stop at it without
    // reading on.
    const char* const empty[] = {""};
    EXPECT_EQ(lookup_word("menu", empty), -1);
    char menu[] = "menu";
    char* next = nullptr;
    EXPECT_EQ(lookup_keyword(menu, index_keywords(empty), &next), -1);
}

// The indexed lookup finds what lookup_word finds, beyond the eight characters it takes at
// once too, and gives the word after it as next_word does.
TEST(LookupWord, IndexedTableFindsTheSame) {
    // "getstring" and "getstrings" share their first eight characters and are told apart by
    // length. "getstrinx" has the length and the head of "getstring", so the comparison from the
    // ninth character on has to reject it.
    const char* const table[] = {"getchar", "getstring", "if", "getstrings", "MENU", "menu", "go", ""};
    const KeywordIndex index = index_keywords(table);
    const char* const words[] = {
        "getchar", "GETCHAR x", "getstring", "getstrinG\t1", "getstrinx", "getstrings", "getstringS ",
        "getstringsx", "getchars", "getcha", "IF", "if\n", "i", "go", "goto", "menu", "Menu",
        "  if x", "", "   ", "get", "[f", "getstrin", " getstrings \t next", "go\r\nx",
    };
    for (const char* word : words) {
        SCOPED_TRACE(word);
        // lookup_keyword takes a writable text, and next will point into this copy, so next_word
        // must run over the same buffer for the pointers to be comparable.
        std::string text = word;
        char* next = nullptr;
        EXPECT_EQ(lookup_keyword(text.data(), index, &next), lookup_word(word, table));
        EXPECT_EQ(next, next_word(text.data()));
    }
    char* next = nullptr;
    std::string getstrings = "getstrings", menu = "menu";
    // These fixed indexes guard against both lookups being wrong in the same way, which the loop
    // above would not notice.
    EXPECT_EQ(lookup_keyword(getstrings.data(), index, &next), 3);  // the table's own order
    EXPECT_EQ(lookup_keyword(menu.data(), index, &next), 4);
}

// Every compare of the keyword tables (ASCII) follows the one rule: for each keyword
// character and word character, word_is, lookup_word and the indexed lookup match exactly
// when the two fold alike, at a keyword's first character, in its first eight and beyond
// them.
TEST(LetterCase, EveryLookupFollowsTheFold) {
    // Starts after the space, as a keyword may hold no blanks or control characters.
    for (int a = 0x21; a < 128; ++a) {
        // Lengths 1, 5 and 11 put the varied character at index 0, 2 and 10: the first character,
        // inside the eight-byte head, and past it.
        std::string keywords[3] = {std::string(1, char(a)), "ab" + std::string(1, char(a)) + "cd",
                                   "abcdefghij" + std::string(1, char(a))};
        for (int b = 1; b < 128; ++b) {
            // Such a character would cut the word short instead of replacing one of its
            // characters.
            if (ends_word(char(b))) continue;
            bool same = fold_case(char(a)) == fold_case(char(b));
            ASSERT_EQ(same_under_case(char(a), char(b)), same);
            for (const std::string& keyword : keywords) {
                std::string word = keyword;
                // The keyword's length picks the index to replace, matching the three shapes built
                // above.
                word[keyword.size() == 1 ? 0 : keyword.size() == 5 ? 2 : 10] = char(b);
                const char* const table[] = {keyword.c_str(), ""};
                char* next = nullptr;
                SCOPED_TRACE(keyword + " / " + word);
                // ASSERT ends the test at the first mismatch, as one broken fold would otherwise
                // fail for thousands of combinations.
                ASSERT_EQ(word_is(word.c_str(), keyword.c_str()), same ? 1 : 0);
                ASSERT_EQ(lookup_word(word.c_str(), table), same ? 0 : -1);
                ASSERT_EQ(lookup_keyword(word.data(), index_keywords(table), &next), same ? 0 : -1);
            }
        }
    }
}

TEST(ParsePair, ReadsSignsCommaAndWraps) {
    // a0 and b0 are what the targets hold before the call, since parse_pair adds digits onto them.
    // "12,3" onto 1 and 1 gives 1 * 100 + 12 = 112 and 1 * 10 + 3 = 13. "5 7" stops at the blank,
    // so b keeps its 0 and one character is used.
    struct Row { const char* text; int16_t a0, b0; int16_t a, b; int used; };
    const Row rows[] = {
        {"10,20", 0, 0, 10, 20, 5},  {"-3,-4", 0, 0, -3, -4, 5}, {"5-7", 0, 0, 5, -7, 3},
        {"5 7", 0, 0, 5, 0, 1},      {"+5", 0, 0, 0, 0, 0},      {"70000", 0, 0, 4464, 0, 5},
        {"5", 0, 9, 5, 9, 1},        {",7", 3, 0, 3, 7, 2},      {"", 1, 2, 1, 2, 0},
        {"-,-", 4, 6, -4, -6, 3},    // a sign without digits negates what the target holds
        {"12,3", 1, 1, 112, 13, 4},  // digits accumulate onto the targets
        {"-32768,32768", 0, 0, -32768, -32768, 12},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        Text t(r.text);
        int16_t a = r.a0, b = r.b0;
        EXPECT_EQ(t.offset_of(parse_pair(t.at(), &a, &b)), r.used);
        EXPECT_EQ(a, r.a);
        EXPECT_EQ(b, r.b);
    }
}

TEST(ReadDigits16, KeepsTheLowSixteenBits) {
    // "70000" leaves 70000 - 65536 = 4464, and "4294967297" is 2^32 + 1, which leaves 1. The
    // twenty nines are 10^20 - 1; 10^20 is a multiple of 65536, so -1 remains.
    struct Row { const char* text; int16_t start; int16_t value; int used; };
    const Row rows[] = {
        {"70000", 0, 4464, 5},      {"4294967297", 0, 1, 10}, {"32767", 0, 32767, 5},
        {"32768", 0, -32768, 5},    {"65535", 0, -1, 5},      {"12ab", 0, 12, 2},
        {"ab", 7, 7, 0},            {"3", 4, 43, 1},          {"99999999999999999999", 0, -1, 20},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        Text t(r.text);
        int16_t v = r.start;
        EXPECT_EQ(t.offset_of(read_digits16(t.at(), &v)), r.used);
        EXPECT_EQ(v, r.value);
    }
}

TEST(ReadNumber16, StandardConversionInSixteenBits) {
    // With no digits, used is 0 even after blanks or a sign: "  -" returns to the start of the
    // text, not to the sign.
    struct Row { const char* text; int16_t value; int used; };
    const Row rows[] = {
        {"12", 12, 2},      {"  -3 x", -3, 4},  {"\t+7", 7, 3},     {"70000", 4464, 5},
        {"-70000", -4464, 6}, {"-32768", -32768, 6}, {"32768", -32768, 5}, {"x", 0, 0},
        {"", 0, 0},         {"  -", 0, 0},      {"+-1", 0, 0},      {"5+5", 5, 1},
        {"-4294967297", -1, 11},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        Text t(r.text);
        // A value no row expects, so that a result of 0 proves that read_number16 stored it.
        int16_t v = 99;
        EXPECT_EQ(t.offset_of(read_number16(t.at(), &v)), r.used);
        EXPECT_EQ(v, r.value);
    }
}

TEST(CopyWord, WordOrQuotedContent) {
    // length counts an opening quote but not the closing one: "\"a b\" c" has length 4 for three
    // copied characters, while after is 5, past the closing quote. " x" copies nothing, as leading
    // blanks are not skipped. A quote inside a word is ordinary, so ab"c ends at its blank.
    struct Row { const char* text; const char* copied; int after; int16_t length; };
    const Row rows[] = {
        {"\"a b\" c", "a b", 5, 4},   {"\"ab d", "ab d", 5, 5},    {"one two", "one", 3, 3},
        {" x", "", 0, 0},              {"", "", 0, 0},             {"\"\"", "", 2, 1},
        {"\"abc", "abc", 4, 4},        {"ab\"c d\"", "ab\"c", 4, 4}, {"\"a\"b", "a", 3, 2},
        {"\"ab d\" x", "ab d", 6, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        Text t(r.text);
        char d[64];
        // Without the fill, a missing terminator could go unseen behind a NUL that happened to be
        // there.
        std::memset(d, 'Z', sizeof d);
        EXPECT_EQ(t.offset_of(copy_word(d, t.at())), r.after);
        EXPECT_STREQ(d, r.copied);
        EXPECT_EQ(t.offset_of(skip_word(t.at())), r.after);
        EXPECT_EQ(word_length(t.at()), r.length);
        EXPECT_STREQ(t.buf, r.text);  // the source is not written
    }
}

TEST(CopyWordN, CutsAtSizeAndReturnsTheSamePosition) {
    // after does not depend on size: "abcdef x" cut to "abc" still returns 6, so a caller goes on
    // behind the whole word.
    struct Row { const char* text; std::size_t size; const char* copied; int after; };
    const Row rows[] = {
        {"abcdef x", 4, "abc", 6}, {"\"ab cd\" x", 3, "ab", 7}, {"abc", 4, "abc", 3},
        {"abc", 1, "", 3},         {"\"abc", 10, "abc", 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        Text t(r.text);
        char d[16];
        std::memset(d, 'Z', sizeof d);
        EXPECT_EQ(t.offset_of(copy_word_n(d, r.size, t.at())), r.after);
        EXPECT_STREQ(d, r.copied);
        // Each size must stay below the 16 bytes of d for this read to be in range.
        EXPECT_EQ(d[r.size], 'Z');  // nothing written past the given size
    }
    Text t("abc");
    char untouched = 'Z';
    // With size 0 there is no room even for the NUL, so nothing is written, yet the position still
    // moves past the word.
    EXPECT_EQ(t.offset_of(copy_word_n(&untouched, 0, t.at())), 3);
    EXPECT_EQ(untouched, 'Z');
}

TEST(CopyToken, QuotesAreOrdinary) {
    // copied is the result of copy_token and cut that of copy_token_n at size, where 3 leaves two
    // characters and the NUL. The quoted text ends at its inner blank, unlike with copy_word.
    struct Row { const char* text; std::size_t size; const char* copied; const char* cut; int after; };
    const Row rows[] = {
        {"\"a b\" c", 3, "\"a", "\"a", 2}, {"word next", 3, "word", "wo", 4},
        {"", 3, "", "", 0},               {" x", 3, "", "", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        Text t(r.text);
        char d[32];
        EXPECT_EQ(t.offset_of(copy_token(d, t.at())), r.after);
        EXPECT_STREQ(d, r.copied);
        char small[8];
        std::memset(small, 'Z', sizeof small);
        EXPECT_EQ(t.offset_of(copy_token_n(small, r.size, t.at())), r.after);
        EXPECT_STREQ(small, r.cut);
        EXPECT_EQ(small[r.size], 'Z');
    }
}

TEST(CaseConversion, OnlyAsciiLettersChange) {
    // \xE1 followed by \xC1 forms no UTF-8 character, so both bytes stay. Letters beyond ASCII
    // that do decode can change, as the last test shows.
    Text up("a1z[{\xE1\xC1 Mx");
    upper_string(up.at());
    EXPECT_STREQ(up.buf, "A1Z[{\xE1\xC1 MX");
    Text low("A1Z@[\xC1\xE1 mX");
    lower_string(low.at());
    EXPECT_STREQ(low.buf, "a1z@[\xC1\xE1 mx");
    Text empty("");
    upper_string(empty.at());
    lower_string(empty.at());
    EXPECT_STREQ(empty.buf, "");
}

TEST(AddDefaultExtension, AppendsOnlyWithoutAnExtension) {
    // The scan from the end stops at the first dot or separator, so the dot in "d:\\dir.x\\menu"
    // is not reached and ".dat" is added. A trailing dot counts as an extension, and so does a
    // leading one.
    struct Row { const char* path; const char* result; };
    const Row rows[] = {
        {"setup", "setup.dat"},
        {"setup.cfg", "setup.cfg"},
        {"setup.", "setup."},
        {"d:\\dir.x\\menu", "d:\\dir.x\\menu.dat"},
        {"dir.x\\file", "dir.x\\file.dat"},
        {"a:", "a:.dat"},
        {".dat", ".dat"},
        {"\\", "\\.dat"},
        {"", ".dat"},
        {".", "."},
        {"x", "x.dat"},
        {"../menus/setup", "../menus/setup.dat"},
        {"dir.d/setup", "dir.d/setup.dat"},
        {"/", "/.dat"},
        {".profile", ".profile"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        Text t(r.path);
        add_default_extension(t.at(), ".dat");
        EXPECT_STREQ(t.buf, r.result);
    }
}

// Letter case in every alphabet, in place: the text keeps its length.
TEST(LetterCase, UpperAndLowerStrings) {
    // Mapping goes character by character, so the last Σ becomes σ and not the final form ς. ß, ı,
    // İ and ſ stay because no single-character form of the same byte count replaces them.
    struct Row { const char* text; const char* upper; const char* lower; };
    const Row rows[] = {
        {"ağaç", "AĞAÇ", "ağaç"},        {"Привет", "ПРИВЕТ", "привет"},
        {"straße", "STRAßE", "straße"},  {"ΣΊΣΥΦΟΣ", "ΣΊΣΥΦΟΣ", "σίσυφοσ"},
        {"ı İ ſ", "ı İ ſ", "ı İ ſ"},     {"a1[é]", "A1[É]", "a1[é]"},
        {"\xFF" "a", "\xFF" "A", "\xFF" "a"},  {"ɐ", "ɐ", "ɐ"},  // Ɐ takes a byte more
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        std::string upper = r.text, lower = r.text;
        upper_string(upper.data());
        lower_string(lower.data());
        // c_str() reads up to the NUL that upper_string left, whereas the string's size does not
        // follow writes made through data().
        EXPECT_EQ(upper.c_str(), std::string(r.upper));
        EXPECT_EQ(lower.c_str(), std::string(r.lower));
    }
    // The lengths are bytes, two for each of these letters.
    EXPECT_TRUE(same_text_under_case("Дом", 6, "дОМ", 6));
    EXPECT_FALSE(same_text_under_case("Дом", 6, "Дол", 6));
    // Unequal byte counts decide at once, before any character is compared.
    EXPECT_FALSE(same_text_under_case("Дом", 4, "Дом", 6));
}
