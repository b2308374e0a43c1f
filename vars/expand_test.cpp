#include "vars/expand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/test_console.h"
#include "vars/test_variables.h"
#include "vars/variables.h"

namespace {

// N holds -5, S holds abc; X is defined nowhere.
struct Expand : ::testing::Test {
    InstalledConsole screen;
    void SetUp() override {
        free_variables();
        test_unset_env("X");
        test_unset_env("S$N");
        set_int("N", -5);
        set_string("S", "abc");
    }
    void TearDown() override { free_variables(); }

    // Expands text into a buffer of size bytes; the source afterwards is left in `after`.
    std::string run(const std::string& text, std::size_t size = 512, int16_t* result = nullptr) {
        char source[600] = {};
        std::strcpy(source, text.c_str());
        char dest[600];
        std::memset(dest, 'Z', sizeof dest);
        int16_t r = expand_text(dest, size, source);
        if (result) *result = r;
        EXPECT_EQ(dest[size], 'Z');  // nothing beyond the buffer
        after = source;
        return dest;
    }
    std::string after;
};

}  // namespace

TEST_F(Expand, ReferencesAndLiteralForms) {
    struct Row { const char* source; const char* expanded; };
    const Row rows[] = {
        // references
        {"$N items", "-5 items"},       {"${S}def", "abcdef"},        {"%S%def", "abcdef"},
        {"$S $N", "abc -5"},            {"$S\t$N", "abc\t-5"},         {"x $s", "x abc"},
        {"%n%", "-5"},                  {"${ s }", ""},               {"${S x}", "abc"},
        // literal forms
        {"$$N", "$N"},                  {"%%S%%", "%S%"},             {"{$}N", "$N"},
        {"{%}S{%}", "%S%"},             {"{$N}", "$N"},               {"{%S%}", "%S%"},
        {"'N is $N'", "N is $N"},       {"{%a}b%}", "%a}b%"},        {"{$$N}x", "$$Nx"},
        {"''", ""},                     {"{%%}", "%%"},
        // names run to the first blank; punctuation belongs to them
        {"$X.", ""},                    {"${X}.", "."},               {"$S$N", ""},
        {"$S.", ""},                    {"$S", "abc"},
        // signs that start nothing
        {"$", ""},                      {"$ ", "$ "},                 {"a $ b", "a $ b"},
        {"100%", "100%"},               {"50% off 20%", "50"},        {"{", "{"},
        {"{x}", "{x}"},                 {"}", "}"},                   {"%%", "%"},
        // missing closing characters: the rest is copied unchanged, references and all
        {"${S and $N", "${S and $N"},   {"%S and $N", "%S and $N"},  {"'abc $N", "'abc $N"},
        {"a{$N", "a{$N"},               {"a{%S% $N", "a{%S% $N"},   {"$N ${S", "-5 ${S"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.source);
        int16_t result = 1;
        EXPECT_EQ(run(r.source, 512, &result), r.expanded);
        EXPECT_EQ(result, 0);
    }
}

TEST_F(Expand, SourceKeepsItsTextExceptUndefinedNames) {
    struct Row { const char* source; const char* after; const char* expanded; };
    const Row rows[] = {
        {"$x and $n", "$X and $n", " and -5"},   // defined names keep their case
        {"${ab}c %q% $s", "${AB}c %Q% $s", "c  abc"},
        {"'$x' {$x}", "'$x' {$x}", "$x $x"},       // literals look nothing up
        {"50% off 20%", "50% OFF 20%", "50"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.source);
        EXPECT_EQ(run(r.source), r.expanded);
        EXPECT_EQ(after, r.after);
        // Expanding the changed source again gives the same output.
        EXPECT_EQ(run(after), r.expanded);
    }
}

TEST_F(Expand, ValuesAreNotExpandedAgain) {
    set_string("V", "$N and %S% and 'q'");
    EXPECT_EQ(run("<${V}>"), "<$N and %S% and 'q'>");
}

TEST_F(Expand, UndefinedNamesComeFromTheEnvironment) {
    test_set_env("MENURUN_EXPAND_HOME", "/home/u");
    EXPECT_EQ(run("${menurun_expand_home}/bin"), "/home/u/bin");
    EXPECT_EQ(after, "${MENURUN_EXPAND_HOME}/bin");
    test_set_env("MENURUN_EXPAND_HOME", "/elsewhere");
    EXPECT_EQ(run("%menurun_expand_home%"), "/home/u");  // imported once, then a variable
    test_unset_env("MENURUN_EXPAND_HOME");
}

TEST_F(Expand, CutsAtTheBufferAndSaysSo) {
    set_string("LONG", std::string(300, 'L'));
    set_string("R", "a\xE2\x82\xAC");  // a€
    struct Row { const char* source; std::size_t size; std::string expanded; int16_t result; };
    const Row rows[] = {
        {"abcdef", 7, "abcdef", 0},
        {"abcdefg", 7, "abcdef", -1},
        {"$N", 3, "-5", 0},
        {"$N", 2, "-", -1},
        {"x$LONG", 260, "x" + std::string(258, 'L'), -1},
        {"$LONG", 301, std::string(300, 'L'), 0},
        {"$S $N", 5, "abc ", -1},
        {"${S", 3, "${", -1},   // the copied rest is cut too
        {"{$}", 1, "", -1},
        {"", 1, "", 0},
        {"ab\xD0\x96", 4, "ab", -1},          // Ж does not fit whole: it goes
        {"${R}.", 4, "a", -1},                   // nor does anything after it
        {"${R}.", 5, "a\xE2\x82\xAC", -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.source) + " in " + std::to_string(r.size));
        int16_t result = 1;
        EXPECT_EQ(run(r.source, r.size, &result), r.expanded);
        EXPECT_EQ(result, r.result);
        EXPECT_EQ(after, r.source);  // the temporary NUL is put back, also after a cut
    }
    char dest[2] = {'Z', 'Z'};
    char source[] = "x";
    EXPECT_EQ(expand_text(dest, 0, source), -1);
    EXPECT_EQ(dest[0], 'Z');
    EXPECT_EQ(expand_text(dest, 2, nullptr), 0);
    EXPECT_STREQ(dest, "");
}

// The record of a substitution: whether a typed value was pasted (an empty or a cut one
// too), each as a span of the result (an empty value an empty span), and the text as
// written. A value that was not typed, or a typed name that is undefined, pastes nothing
// typed; the literal forms look nothing up.
TEST_F(Expand, RecordsWhatItPastedOfTypedValues) {
    struct Row {
        const char* typed;  // value of T, typed
        const char* line;
        bool typed_pasted;
        const char* spans;  // start-end of each span
    };
    const Row rows[] = {
        {"plain", "x $T ${S};(|)", true, "2-7"},
        {"a;b", "$S", false, ""},
        {"a;b", "%S% $T", true, "2-5"},
        {"", "a ${T} b", true, "2-2"},
        {"", "${T}${T}x", true, "0-0"},
        {"ab", "${T} ${T}", true, "0-2 3-5"},
        {"\x82\x8A", "'$T' {$T} $U", false, ""},
    };
    ASSERT_EQ(set_string("S", "s", false), 1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line + std::string(" with ") + r.typed);
        ASSERT_EQ(set_string("T", r.typed, true), 1);
        char source[64] = {};
        std::strcpy(source, r.line);
        char dest[64];
        Pasted pasted{};
        pasted.typed = pasted.locked = true;
        expand_text(dest, sizeof dest, source, &pasted);
        EXPECT_EQ(pasted.typed, r.typed_pasted);
        EXPECT_FALSE(pasted.locked);  // no MENURUN_SECURE here
        EXPECT_EQ(pasted.text, dest);
        EXPECT_EQ(pasted.source, source);
        EXPECT_EQ(pasted.text_length, std::strlen(dest));
        std::string spans;
        for (std::size_t i = 0; i < pasted.span_count; ++i)
            spans += (i ? " " : "") + std::to_string(pasted.spans[i].start) + "-" + std::to_string(pasted.spans[i].end);
        EXPECT_EQ(spans, r.spans);
    }
}

// Under MENURUN_SECURE the record is locked when something typed was pasted, and only then:
// its readers then read each typed value as one word.
TEST_F(Expand, LocksTheRecordUnderTheLockDown) {
    EnvironmentSetting secure{"MENURUN_SECURE", "1"};
    ASSERT_EQ(set_string("T", "a b", true), 1);
    ASSERT_EQ(set_string("S", "a b", false), 1);
    char typed[] = "x $T";
    char plain[] = "x $S";
    char dest[16];
    Pasted pasted{};
    expand_text(dest, sizeof dest, typed, &pasted);
    EXPECT_TRUE(pasted.locked);
    expand_text(dest, sizeof dest, plain, &pasted);
    EXPECT_FALSE(pasted.locked);
}

// Where typed text lies in the result, one mark per character ('t' typed, '.' not). Past
// the spans there is room for, everything after the
// last one counts as typed.
TEST_F(Expand, TypedSpansMarkWhereTypedTextWasPasted) {
    struct Row {
        const char* line;
        const char* marks;
    };
    const Row rows[] = {
        {"a $T b", "..tt.."},
        {"${T}${T}", "tttt"},
        {"${S}%T%", "...tt"},
        {"$E x", ".."},
        {"'$T' $T", "...tt"},
        {"$T $S $T", "tt.....tt"},
    };
    ASSERT_EQ(set_string("T", "xy", true), 1);
    ASSERT_EQ(set_string("E", "", true), 1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        char source[64] = {};
        std::strcpy(source, r.line);
        char dest[64];
        Pasted pasted{};
        expand_text(dest, sizeof dest, source, &pasted);
        std::string marks;
        for (std::ptrdiff_t i = 0; dest[i] != '\0'; ++i) marks += pasted_typed_within(&pasted, dest + i, dest + i + 1) ? 't' : '.';
        EXPECT_EQ(marks, r.marks) << dest;
        EXPECT_TRUE(pasted.typed);
        EXPECT_FALSE(pasted_typed_within(&pasted, source, source + std::strlen(source)));
    }
    // One typed value more than the record has spans for: the last span runs to the end.
    std::string line;
    std::string marks;
    for (std::size_t i = 0; i <= PASTED_SPAN_LIMIT; ++i) {
        line += "${T}.";
        marks += i < PASTED_SPAN_LIMIT - 1 ? "tt." : "ttt";
    }
    std::vector<char> source(line.begin(), line.end());
    source.push_back('\0');
    std::vector<char> dest(line.size() + 1);
    Pasted pasted{};
    expand_text(dest.data(), dest.size(), source.data(), &pasted);
    std::string got;
    for (std::size_t i = 0; dest[i] != '\0'; ++i) got += pasted_typed_within(&pasted, &dest[i], &dest[i] + 1) ? 't' : '.';
    EXPECT_EQ(got, marks);
}

TEST_F(Expand, NumbersAsTheDecimalConversionGivesThem) {
    const int16_t numbers[] = {0, 7, 9, 10, 99, 100, 101, 999, 1000, 1234, 9999, 10000, 32767, -1, -10, -100, -9999, -32768};
    for (int16_t n : numbers) {
        SCOPED_TRACE(n);
        set_int("I", n);
        EXPECT_EQ(run("<${I}>"), "<" + std::to_string(n) + ">");
    }
}
