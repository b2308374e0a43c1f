/*
 * Checks the style functions against literal strings, so the results do not depend on the terminal
 * the tests run in. The monochrome table drives both term_is_monochrome and output_style_for,
 * which holds the two to the same answer.
 */
#include "console/terminal_style.h"

#include <gtest/gtest.h>

TEST(TerminalStyle, FromEnvironment) {
    struct Row { const char* colorterm; const char* no_color; ColorMode mode; };
    // An unknown COLORTERM such as "yes" leaves the ANSI colours, and an empty NO_COLOR counts as
    // unset.
    const Row rows[] = {
        {nullptr, nullptr, COLOR_ANSI},  {"truecolor", nullptr, COLOR_TRUE}, {"24bit", nullptr, COLOR_TRUE},
        {"yes", nullptr, COLOR_ANSI},    {nullptr, "1", COLOR_NONE},         {"truecolor", "1", COLOR_NONE},
        {"truecolor", "", COLOR_TRUE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << (r.colorterm ? r.colorterm : "-") << " " << (r.no_color ? r.no_color : "-"));
        EXPECT_EQ(output_style_for(r.colorterm, r.no_color, "xterm", true).color, r.mode);
    }
    EXPECT_FALSE(output_style_for(nullptr, nullptr, "xterm", false).utf8);
}

// A terminal without colour is drawn as with NO_COLOR, whatever COLORTERM says.
TEST(TerminalStyle, MonochromeTerminals) {
    struct Row { const char* term; bool mono; };
    // The near misses matter most: vt100x and vt1000 go on without a '-', and "-m" has no name
    // before its suffix.
    const Row rows[] = {
        {"vt100", true},        {"vt52", true},         {"vt102", true},  {"vt220", true},
        {"vt320", true},        {"vt100-am", true},     {"vt220-8", true}, {"xterm-mono", true},
        {"sun-m", true},        {"xterm", false},       {"xterm-256color", false},
        {"vt100x", false},      {"vt1000", false},      {"screen", false}, {"tmux-256color", false},
        {"linux", false},       {"-m", false},          {"mono", false},  {nullptr, false},
        {"xterm-m", true},      {"vt340", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.term ? r.term : "(unset)");
        EXPECT_EQ(term_is_monochrome(r.term), r.mono);
        // With truecolor passed in, only the terminal's name can turn the result to COLOR_NONE.
        EXPECT_EQ(output_style_for("truecolor", nullptr, r.term, true).color, r.mono ? COLOR_NONE : COLOR_TRUE);
    }
}

TEST(TerminalStyle, LinuxConsoleNames) {
    EXPECT_TRUE(term_is_linux_console("linux"));
    EXPECT_TRUE(term_is_linux_console("linux-16color"));
    EXPECT_FALSE(term_is_linux_console("xterm"));
    // The sixth character is 'i', not '-'.
    EXPECT_FALSE(term_is_linux_console("linuxish"));
    EXPECT_FALSE(term_is_linux_console(nullptr));
}
