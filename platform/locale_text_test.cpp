#include "platform/locale_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/memory.h"
#include "platform/test_console.h"

namespace {

std::string from_locale(const std::string& text, bool* converted = nullptr) {
    char buffer[128] = {};
    std::strcpy(buffer, text.c_str());
    bool c = text_from_locale(buffer);
    if (converted) *converted = c;
    return buffer;
}

std::string to_locale(const std::string& text) {
    LocaleText out = text_to_locale(text.data(), text.size());
    return out.text ? std::string(out.text, out.length) : "<no memory>";
}

}  // namespace

TEST(TextFromLocale, ConvertsOnlyWhatComesBackExactly) {
    ForcedLocale utf8{true};
    struct Row {
        const char* text;
        const char* expected;  // nullptr: left as it was
    };
    const Row rows[] = {
        {"item \"Caf\xC3\xA9 cr\xC3\xA8me\" return 1\n", "item \"Caf\x82 cr\x8Ame\" return 1\n"},
        {"Men\xC3\xBC \xE2\x94\x80\xE2\x86\x92\t", "Men\x81 \xC4\x1A\t"},  // Menü ─→ and a tab
        {"\xC2\xA0\xE2\x8C\x82\xE2\x98\xBA", "\xFF\x7F\x01"},              // no-break space, house, smiley
        {"plain text\n", nullptr},
        {"Caf\x82 cr\x8Ame", nullptr},                       // code page 437 already
        {"\xE2\x82\xAC 5", nullptr},                         // € has no code
        {"caf\xC3\xA9 \xE2\x82\xAC", nullptr},              // é with €: the whole line stays
        {"\xD0\x96", nullptr},                               // Cyrillic
        {"\xE2\x99\xAA", nullptr},                           // ♪ would be a CR
        {"\xE2\x97\x8B", nullptr},                           // ○ would be a tab
        {"\xE2\x97\x99", nullptr},                           // ◙ would be a newline
        {"\xE2\x94\x9C\xE2\x8C\x90", nullptr},              // ├⌐ would read as é going out
        {"\xE2\x94\x9C\xE2\x8C\x90x\xE2\x94\x9C", "\xC3\xA9x\xC3"},  // not UTF-8 once converted
        {"caf\xC3", nullptr},                                // a cut character
        {"\xC0\xAF", nullptr},                               // an overlong form
        {"\xED\xA0\x80", nullptr},                           // a surrogate
        {"", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        bool converted = false;
        EXPECT_EQ(from_locale(r.text, &converted), r.expected ? r.expected : r.text);
        EXPECT_EQ(converted, r.expected != nullptr);
    }
}

TEST(TextEdge, NothingChangesOutsideAUtf8Locale) {
    ForcedLocale other{false};
    bool converted = true;
    EXPECT_EQ(from_locale("Caf\xC3\xA9", &converted), "Caf\xC3\xA9");
    EXPECT_FALSE(converted);
    LocaleText out = text_to_locale("Caf\x82", 4);
    EXPECT_EQ(out.copy, nullptr);
    EXPECT_EQ(std::string(out.text, out.length), "Caf\x82");
}

TEST(TextToLocale, ConvertsHighBytesOfTextThatIsNotUtf8) {
    ForcedLocale utf8{true};
    struct Row {
        const char* text;
        const char* expected;
    };
    const Row rows[] = {
        {"mkdir \x82", "mkdir \xC3\xA9"},
        {"echo \xC4\xC4 \x1A\x01\t\x1B[1m", "echo \xE2\x94\x80\xE2\x94\x80 \x1A\x01\t\x1B[1m"},  // controls stay
        {"echo \xE2\x82\xAC", "echo \xE2\x82\xAC"},           // UTF-8 already: as it is
        {"\xE2\x82\xAC\x82", "\xCE\x93\xC3\xA9\xC2\xBC\xC3\xA9"},  // not UTF-8 as a whole: every high byte
        {"\xFF", "\xC2\xA0"},
        {"plain", "plain"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(to_locale(r.text), r.expected);
    }
    LocaleText plain = text_to_locale("plain", 5);
    EXPECT_EQ(plain.copy, nullptr);  // nothing to convert: no copy made
}

// Every code from 128 goes out as its glyph and comes back as the same code.
TEST(TextEdge, EveryHighCodeRoundTrips) {
    ForcedLocale utf8{true};
    for (int code = 0x80; code < 0x100; ++code) {
        SCOPED_TRACE(code);
        std::string inside = std::string("a") + char(code) + "b";
        std::string outside = to_locale(inside);
        EXPECT_NE(outside, inside);
        EXPECT_EQ(from_locale(outside), inside);
    }
}

TEST(TextToLocale, WithoutMemoryHandsOutNothing) {
    ForcedLocale utf8{true};
    mem_fail_nth(1);
    LocaleText out = text_to_locale("\x82", 1);
    mem_reset_hooks();
    EXPECT_EQ(out.text, nullptr);
}

TEST(TextKeptUnshowable, NamesUtf8LinesTheScreenCannotShow) {
    struct Row {
        const char* text;
        bool unshowable;
    };
    const Row rows[] = {
        {"item \"\xE2\x82\xAC 5\" execute \"echo \xE2\x82\xAC\"", true},
        {"\xD0\x96", true},
        {"caf\xC3\xA9 \xE2\x82\xAC", true},
        {"\xE2\x99\xAA", true},
        {"caf\xC3\xA9", false},     // converts
        {"caf\x82 \xE2", false},    // code page 437: not UTF-8
        {"plain", false},
    };
    for (bool utf8 : {true, false}) {
        ForcedLocale forced{utf8};
        for (const Row& r : rows) {
            SCOPED_TRACE(r.text);
            EXPECT_EQ(text_kept_unshowable(r.text), r.unshowable);
        }
    }
}

TEST(LocaleIsUtf8, FollowsTheEnvironmentUnlessForced) {
    EnvironmentSetting all{"LC_ALL", "C"};
    EnvironmentSetting type{"LC_CTYPE", nullptr};
    EnvironmentSetting lang{"LANG", "en_US.UTF-8"};
    locale_force_utf8(-1);
    EXPECT_FALSE(locale_is_utf8());  // LC_ALL decides
    {
        ForcedLocale forced{true};
        EXPECT_TRUE(locale_is_utf8());
    }
    setenv("LC_ALL", "de_DE.utf8", 1);
    EXPECT_TRUE(locale_is_utf8());
    locale_force_utf8(-1);
}

// The page MENURUN_CODEPAGE names holds the text: a UTF-8 line of its letters comes in as its
// bytes and goes out as the same UTF-8, the cells show its bytes as its letters, and a line
// that needs another page is kept as bytes. Without the setting, or with one that names no
// page of DOS, the page is 437.
TEST(TextCodePage, TheChosenPageHoldsTheText) {
    const std::string privet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет
    const std::string in_866 = "\x8F\xE0\xA8\xA2\xA5\xE2";
    {
        ForcedLocale utf8{true};
        ForcedCodePage cyrillic{866};
        EXPECT_EQ(from_locale(privet), in_866);
        EXPECT_EQ(to_locale(in_866), privet);
        EXPECT_FALSE(text_kept_unshowable(privet.c_str()));
        EXPECT_TRUE(text_kept_unshowable("\xCE\xB1"));  // Greek alpha: not on page 866
        EXPECT_EQ(video_char_of_byte(0x8F), 0x041Fu);
        EXPECT_EQ(video_byte_of_char(0x0442), 0xE2);
        EXPECT_EQ(video_char_of_byte(0x01), 0x263Au);  // the PC's glyphs are every page's
    }
    EXPECT_TRUE(text_kept_unshowable(privet.c_str()));
    EXPECT_EQ(video_char_of_byte(0x8F), 0x00C5u);
    struct Row { const char* setting; int16_t number; };
    const Row rows[] = {{"852", 852}, {"866", 866}, {nullptr, 437}, {"", 437}, {"1251", 437}, {"866x", 437}};
    for (const Row& r : rows) {
        EnvironmentSetting setting{"MENURUN_CODEPAGE", r.setting};
        text_force_code_page(nullptr);
        EXPECT_EQ(text_code_page()->number, r.number) << (r.setting ? r.setting : "unset");
    }
    text_force_code_page(nullptr);
}
