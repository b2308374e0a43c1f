#include "text/locale_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/memory.h"
#include "platform/test_console.h"
#include "text/utf8.h"

namespace {

std::string from_locale(const std::string& text, bool* converted = nullptr, std::size_t size = 128) {
    char buffer[128] = {};
    std::strcpy(buffer, text.c_str());
    bool c = text_from_locale(buffer, size);
    if (converted) *converted = c;
    EXPECT_EQ(std::strlen(buffer), c ? std::min(text_from_locale_length(text.c_str()), std::strlen(buffer))
                                     : text.size());
    return buffer;
}

std::string to_locale(const std::string& text) {
    LocaleText out = text_to_locale(text.data(), text.size());
    return out.text ? std::string(out.text, out.length) : "<no memory>";
}

}  // namespace

// In a UTF-8 locale, UTF-8 comes in as it is; any other text is a DOS code page's bytes,
// each from 128 its page's character; bytes below 128 never change.
TEST(TextFromLocale, Utf8AsItIsOtherTextThroughTheCodePage) {
    ForcedLocale utf8{true};
    struct Row {
        const char* text;
        const char* expected;  // nullptr: left as it was
    };
    const Row rows[] = {
        {"item \"Caf\xC3\xA9 cr\xC3\xA8me\" return 1\n", nullptr},
        {"a\xC3\xA7\xC3\xBA""car, a\xC3\xA7\xC3\xA3o", nullptr},      // açúcar, ação
        {"\xD0\x9F\xD1\x80\xD0\xB8", nullptr},                         // При
        {"10 \xE2\x82\xAC pro St\xC3\xBC""ck", nullptr},                // 10 € pro Stück
        {"plain text\x10\x1A\t\n", nullptr},                              // controls stay controls
        {"Caf\x82 cr\x8Ame", "Caf\xC3\xA9 cr\xC3\xA8me"},                // code page 437
        {"\xC9\xCD\xBB \x10 \xFF", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \x10 \xC2\xA0"},
        {"caf\xC3", "caf\xE2\x94\x9C"},                                   // a cut character: not UTF-8
        {"\xC0\xAF", "\xE2\x94\x94\xC2\xBB"},                             // an overlong form
        {"", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        bool converted = false;
        EXPECT_EQ(from_locale(r.text, &converted), r.expected ? r.expected : r.text);
        EXPECT_EQ(converted, r.expected != nullptr);
    }
}

// A line whose characters take more bytes than its buffer holds is cut at a character.
TEST(TextFromLocale, ACutNeverPartsACharacter) {
    ForcedLocale utf8{true};
    bool converted = false;
    EXPECT_EQ(from_locale("ab\xC4\xC4", &converted, 6), "ab\xE2\x94\x80");  // ── needs 8 bytes
    EXPECT_TRUE(converted);
    EXPECT_EQ(from_locale("\xC4", &converted, 3), "");
    EXPECT_EQ(text_from_locale_length("ab\xC4\xC4"), 8u);
    EXPECT_EQ(text_from_locale_length("ab\xE2\x94\x80"), 5u);
}

// Outside a UTF-8 locale every byte from 128 is its code page's character coming in, and the
// same byte again going out, so every text reaches the system with its own bytes.
TEST(TextEdge, OutsideAUtf8LocaleEveryByteComesBackAsItself) {
    ForcedLocale other{false};
    bool converted = false;
    EXPECT_EQ(from_locale("Caf\xC3\xA9", &converted), "Caf\xE2\x94\x9C\xE2\x8C\x90");  // ├⌐ as page 437 shows the bytes
    EXPECT_TRUE(converted);
    for (int code = 0x80; code < 0x100; ++code) {
        SCOPED_TRACE(code);
        std::string outside = std::string("a") + char(code) + "b";
        std::string inside = from_locale(outside);
        EXPECT_TRUE(utf8_valid(inside.c_str(), nullptr));
        EXPECT_EQ(to_locale(inside), outside);
    }
    EXPECT_EQ(to_locale("\xE4\xB8\xAD"), "\xE4\xB8\xAD");  // a character of no page keeps its bytes
    LocaleText plain = text_to_locale("plain\x10", 6);
    EXPECT_EQ(plain.copy, nullptr);  // nothing to convert: no copy made
}

TEST(TextToLocale, AUtf8LocaleTakesTheTextAsItIs) {
    ForcedLocale utf8{true};
    for (const char* text : {"mkdir \xD0\x9F", "echo \xE2\x82\xAC \x1A\x01\t\x1B[1m", "plain"}) {
        LocaleText out = text_to_locale(text, std::strlen(text));
        EXPECT_EQ(out.text, text);
        EXPECT_EQ(out.copy, nullptr);
    }
}

TEST(TextToLocale, WithoutMemoryHandsOutNothing) {
    ForcedLocale other{false};
    mem_fail_nth(1);
    LocaleText out = text_to_locale("\xC3\xA9", 2);
    mem_reset_hooks();
    EXPECT_EQ(out.text, nullptr);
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

// The page MENURUN_CODEPAGE names is the page of old text: its bytes come in as its letters
// and, outside a UTF-8 locale, go out as the same bytes. Without the setting, or with one
// that names no page of DOS, the page is the system's (437 here).
TEST(TextCodePage, TheChosenPageDecodesOldText) {
    const std::string privet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет
    const std::string in_866 = "\x8F\xE0\xA8\xA2\xA5\xE2";
    {
        ForcedLocale utf8{true};
        ForcedCodePage cyrillic{866};
        EXPECT_EQ(from_locale(in_866), privet);
        EXPECT_EQ(from_locale(privet), privet);
        EXPECT_EQ(video_char_of_byte(0x8F), 0x041Fu);
        EXPECT_EQ(video_byte_of_char(0x0442), 0xE2);
        EXPECT_EQ(video_char_of_byte(0x01), 0x263Au);  // the PC's glyphs are every page's
    }
    {
        ForcedLocale other{false};
        ForcedCodePage cyrillic{866};
        EXPECT_EQ(from_locale(in_866), privet);
        EXPECT_EQ(to_locale(privet), in_866);
    }
    const int16_t own = code_page_by_number(locale_default_code_page()) ? locale_default_code_page() : int16_t{437};
    struct Row { const char* setting; int16_t number; };
    const Row rows[] = {{"852", 852}, {"866", 866}, {nullptr, own}, {"", own}, {"1251", own}, {"866x", own}};
    for (const Row& r : rows) {
        EnvironmentSetting setting{"MENURUN_CODEPAGE", r.setting};
        text_force_code_page(nullptr);
        EXPECT_EQ(text_code_page()->number, r.number) << (r.setting ? r.setting : "unset");
    }
    text_force_code_page(nullptr);
}

TEST(LocaleName, Utf8FromItsName) {
    struct Row { const char* lc_all; const char* lc_ctype; const char* lang; bool utf8; };
    const Row rows[] = {
        {nullptr, nullptr, "C.UTF-8", true},      {nullptr, nullptr, "en_US.utf8", true},
        {nullptr, nullptr, "de_DE.UTF-8@euro", true}, {nullptr, nullptr, "C", false},
        {nullptr, nullptr, "en_US.ISO-8859-1", false}, {nullptr, nullptr, nullptr, false},
        {"C", nullptr, "C.UTF-8", false},         {"", "en_GB.UTF-8", "C", true},
        {nullptr, "POSIX", "C.UTF-8", false},     {nullptr, nullptr, "x.UTF-8x", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << (r.lc_all ? r.lc_all : "-") << " " << (r.lc_ctype ? r.lc_ctype : "-")
                                        << " " << (r.lang ? r.lang : "-"));
        EXPECT_EQ(locale_name_is_utf8(r.lc_all, r.lc_ctype, r.lang), r.utf8);
    }
}
