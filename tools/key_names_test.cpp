/*
 * Checks key_for_name and parse_key_names against expected key codes and exact error texts. The
 * tests reach the list parser through keys_of, which gathers the keys it hands out and turns a
 * failure into an extra element and, on request, a message. Single names go through both
 * functions, so a name must mean the same alone and in a list. Lists, quoted texts and bad input
 * are checked through the parser alone.
 */
#include "tools/key_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/keys.h"
#include "platform/test_console.h"

namespace {

// Keys read before a failure stay in the result, ahead of the 0xFFFF mark. With error given, it is
// emptied on success.
std::vector<KeyCode> keys_of(const char* list, std::string* error = nullptr) {
    std::vector<KeyCode> keys;
    char message[100] = "";
    bool ok = parse_key_names(list, [&](KeyCode key) { keys.push_back(key); }, message, sizeof message);
    if (error) *error = ok ? "" : message;
    if (!ok) keys.push_back(0xFFFF);  // marks the failure in comparisons
    return keys;
}

}  // namespace

TEST(KeyNames, NamedKeys) {
    struct Row { const char* name; KeyCode key; };
    // Names match in any case, as enter shows, while single characters keep theirs: x and X differ
    // in the low byte, 0x78 and 0x58.
    const Row rows[] = {
        {"Up", KEY_UP},         {"Down", KEY_DOWN},     {"Left", KEY_LEFT},      {"Right", KEY_RIGHT},
        {"Home", KEY_HOME},     {"End", KEY_END},       {"PgUp", KEY_PGUP},      {"PgDn", KEY_PGDN},
        {"Ins", KEY_INSERT},    {"Del", KEY_DELETE},    {"F1", KEY_F1},          {"F9", 0x4300},
        {"F10", KEY_F10},       {"F11", KEY_F11},       {"F12", KEY_F12},        {"Tab", KEY_TAB},
        {"BTab", KEY_BACKTAB},  {"Enter", KEY_ENTER},   {"C-Enter", KEY_CTRL_ENTER}, {"Esc", KEY_ESC},
        {"Bksp", KEY_BACKSPACE}, {"Space", 0x3920},     {"C-a", 0x1E01},         {"C-c", KEY_CTRL_C},
        {"C-d", KEY_CTRL_D},    {"C-z", 0x2C1A},        {"A-a", 0x1E00},         {"A-x", 0x2D00},
        {"A-Z", 0x2C00},        {"x", 0x2D78},          {"X", 0x2D58},           {"!", 0x0221},
        {"7", 0x0837},          {"\xc3\xa9", KEY_CHARACTER | 0xE9},  {"enter", KEY_ENTER},   {"\"", 0x2822},
        {"\xe2\x82\xac", KEY_CHARACTER | 0x20AC},  {"\xc4\x90", KEY_CHARACTER | 0x110},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(key_for_name(r.name, std::strlen(r.name)), r.key);
        EXPECT_EQ(keys_of(r.name), std::vector<KeyCode>{r.key});
    }
}

TEST(KeyNames, ListsAndQuotedTexts) {
    EXPECT_EQ(keys_of("  Down\tDown  Enter "), (std::vector<KeyCode>{KEY_DOWN, KEY_DOWN, KEY_ENTER}));
    // The blank inside the quotes is typed as Space (0x3920) and does not split the text; the one
    // after them only separates.
    EXPECT_EQ(keys_of("\"ab c\" Enter"), (std::vector<KeyCode>{0x1E61, 0x3062, 0x3920, 0x2E63, KEY_ENTER}));
    // After the C++ escapes the list reads "say \"hi\" \\", which types ten keys: each escaped
    // quote and the escaped backslash give one.
    EXPECT_EQ(keys_of("\"say \\\"hi\\\" \\\\\""),
              (std::vector<KeyCode>{0x1F73, 0x1E61, 0x1579, 0x3920, 0x2822, 0x2368, 0x1769, 0x2822,
                                     0x3920, 0x2B5C}));
    constexpr KeyCode C = KEY_CHARACTER;
    EXPECT_EQ(keys_of("\"caf\xc3\xa9\""), (std::vector<KeyCode>{0x2E63, 0x1E61, 0x2166, C | 0xE9}));
    // Characters beyond ASCII as a UTF-8 terminal types them, whatever the text's code page.
    EXPECT_EQ(keys_of("\"Привет€\" Enter"),
              (std::vector<KeyCode>{C | 0x41F, C | 0x440, C | 0x438, C | 0x432, C | 0x435, C | 0x442, C | 0x20AC,
                                    KEY_ENTER}));
    {
        // The bytes D0 96 must give 0x416 with code page 866 forced too. The block ends the
        // object's life after this one check.
        ForcedCodePage cyrillic{866};
        EXPECT_EQ(keys_of("\"\xd0\x96\""), (std::vector<KeyCode>{C | 0x416}));
    }
    EXPECT_TRUE(keys_of("").empty());
    EXPECT_TRUE(keys_of("\"\"").empty());
    // A text holds the bytes a terminal sends, decoded as the terminal console decodes them:
    // a key's sequence is the key, a terminal's answer (here a DCS ending in ST, written
    // Esc \\ in the text) no key at all.
    EXPECT_EQ(keys_of("\"a\x1bP>|tmux 3.3a\x1b\\\\b\x1b[A\x1b]11;rgb:0/0/0\x07\" Enter"),
              (std::vector<KeyCode>{0x1E61, 0x3062, KEY_UP, KEY_ENTER}));
}

TEST(KeyNames, BadNamesAreReported) {
    struct Row { const char* list; const char* error; };
    const Row rows[] = {
        {"Down Sideways Enter", "unknown key name: Sideways"},
        {"F13", "unknown key name: F13"},
        {"C-1", "unknown key name: C-1"},
        {"\"open text", "unterminated text: \"open text"},
        {"\"ab\"cd", "unknown key name: \"ab\"cd"},
        {"\"\xc2\x85\"", "no key types: \xc2\x85"},              // a C1 control
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.list);
        std::string error;
        // The returned keys are dropped, even the Down before Sideways; only the message counts
        // here.
        keys_of(r.list, &error);
        EXPECT_EQ(error, r.error);
    }
}
