#include "vars/typed_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/test_console.h"
#include "vars/commands.h"
#include "vars/expand.h"
#include "vars/test_variables.h"
#include "vars/variables.h"
#include "video/test_messages.h"

namespace {

struct TypedText : ::testing::Test {
    InstalledConsole screen;
    void SetUp() override { free_variables(); }
    void TearDown() override { free_variables(); }

    // Substitutes the line with T holding the typed value, into dest with its record.
    void substitute(const std::string& line, const std::string& typed) {
        ASSERT_EQ(set_string("T", typed, true), 1);
        ASSERT_EQ(set_string("P", "p q", false), 1);
        std::strcpy(source, line.c_str());
        pasted = Pasted{};
        expand_text(dest, sizeof dest, source, &pasted);
    }
    // The words of dest as a reader of the line takes them one after another (a quoted
    // text's content without its quotes), joined by '|'.
    std::string words() {
        std::string out;
        char* p = line_skip_blanks(&pasted, dest);
        while (*p != '\0') {
            char* start = nullptr;
            char* end = nullptr;
            char* after = line_word_bounds(&pasted, p, &start, &end);
            out += (out.empty() ? "" : "|") + std::string(start, end);
            p = line_skip_after(&pasted, after);
        }
        return out;
    }
    char source[128] = {};
    char dest[128] = {};
    Pasted pasted{};
};

// Locked, a typed value is one word whatever it holds, an empty one an empty word, a typed
// quote a character; the data file's own words, quotes and untyped values read as always.
// Not locked, the same lines read as the word scanner reads them.
TEST_F(TypedText, ReadersTakeATypedValueAsOneWord) {
    struct Row {
        const char* line;
        const char* typed;
        const char* locked;
        const char* plain;
    };
    const Row rows[] = {
        {"a ${T} b", "x y", "a|x y|b", "a|x|y|b"},
        {"issame ${T} SECRET", "", "issame||SECRET", "issame|SECRET"},
        {"issame ${T} SECRET", "\"", "issame|\"|SECRET", "issame| SECRET"},
        {"\"${T}\" z", "a\"", "a\"|z", "a| z"},
        {"\"${T} ${P}\" z", "a b", "a b p q|z", "a b p q|z"},
        {"${T}${T} q", " ", "  |q", "q"},
        {"x${T}y $P", "1 2", "x1 2y|p|q", "x1|2y|p|q"},
        {"${T}", "", "", ""},
        {"${T}\"secret z", "", "\"secret|z", "secret z"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.line) + " with [" + r.typed + "]");
        {
            EnvironmentSetting secure{"MENURUN_SECURE", "1"};
            substitute(r.line, r.typed);
            EXPECT_TRUE(pasted.locked);
            EXPECT_EQ(words(), r.locked);
        }
        substitute(r.line, r.typed);
        EXPECT_FALSE(pasted.locked);
        EXPECT_EQ(words(), r.plain);
    }
}

// Numbers are read inside their word; a keyword reader learns whether typed text touches
// the word, an empty typed value at its edge included.
TEST_F(TypedText, NumbersAndKeywordsStayInsideTheirWord) {
    EnvironmentSetting secure{"MENURUN_SECURE", "1"};
    substitute("set n ${T} 5", "  ");
    char* value = line_next_word(&pasted, line_next_word(&pasted, dest));
    int16_t number = -1;
    char* next = line_read_number(&pasted, value, &number);
    EXPECT_EQ(number, 0);
    EXPECT_STREQ(next, "5");
    substitute("if issame a a ${T}cute x", "exe");
    char* command = dest + std::strlen("if issame a a ");
    EXPECT_TRUE(line_word_typed(&pasted, command));
    EXPECT_FALSE(line_word_typed(&pasted, dest));
    substitute("goto${T} x", "");
    EXPECT_TRUE(line_word_typed(&pasted, dest));
    EXPECT_FALSE(line_word_typed(&pasted, dest + 5));
}

// The refusals show their message with the typed text alone and the record decides them:
// a record that is not locked refuses nothing.
TEST_F(TypedText, RefusalsShowTheTypedTextAlone) {
    MessageSink sink;
    {
        EnvironmentSetting secure{"MENURUN_SECURE", "1"};
        substitute("mkdir S/${T}", "../x");
        EXPECT_TRUE(typed_path(&pasted, dest + 6, dest + std::strlen(dest)));
        substitute("runmenu $P ${T}", "-fevil");
        EXPECT_TRUE(typed_name_refused(&pasted, dest + 8));
        substitute("if issame a a ${T} x", "goto");
        EXPECT_TRUE(typed_keyword(&pasted, dest + 14));
        std::unique_ptr<char[]> held;
        substitute("echo %P% ${T}", "a|b");  // active for sh and cmd alike
        EXPECT_EQ(typed_command_line(&pasted, dest, &held), nullptr);
        substitute("echo %P% ${T}", "it's");
        // Quoted by the system's own form (platform/shell_rules.h has both forms' cases).
        bool sh = sys_form() == FORM_POSIX;
        EXPECT_STREQ(typed_command_line(&pasted, dest, &held), sh ? "echo p q 'it'\\''s'" : "echo p q \"it's\"");
        // A typed value just before the command line is none of it.
        substitute("if issame ${T}x ${T}x echo ${T}", "a");
        char* line = dest + std::strlen("if issame ax ax ");
        EXPECT_STREQ(typed_command_line(&pasted, line, &held), sh ? "echo 'a'" : "echo \"a\"");
        substitute("${T}echo", "a");
        EXPECT_STREQ(typed_command_line(&pasted, dest + 1, &held), "echo");
    }
    EXPECT_EQ(sink.messages(), (std::vector<std::string>{"error: typed text not allowed as a path: ../x",
                                         "error: typed text not allowed as an option: -fevil",
                                         "error: typed text not allowed as a command: goto",
                                         "error: typed text not allowed in command: a|b"}));
    substitute("mkdir S/${T} ; -x", "../x");
    EXPECT_FALSE(typed_path(&pasted, dest, dest + std::strlen(dest)));
    std::unique_ptr<char[]> held;
    EXPECT_EQ(typed_command_line(&pasted, dest, &held), dest);
}

// A value that set builds from typed text beside a value that was not typed (an environment
// value, say) is typed as a whole: a refusal of it shows the line as the data file has it,
// so the environment value never reaches the screen. A value built from typed text and the
// data file's own text alone is shown as before; so is a typed value pasted beside it.
TEST_F(TypedText, RefusalOfABuiltValueShowsTheLineAsWritten) {
    EnvironmentSetting secure{"MENURUN_SECURE", "1"};
    EnvironmentSetting token{"CHAT_TOKEN", "sekrit-123"};
    EnvironmentSetting number{"NUM_TOKEN", "2"};
    struct Row {
        const char* set_line;  // the set line, the typed value in T
        const char* typed;
        const char* use;  // the command line that pastes the value built
        const char* message;
    };
    const Row rows[] = {
        {"set Q \"${T} %CHAT_TOKEN%\"", "a|b", "echo ${Q}", "error: typed text not allowed in command: echo ${Q}"},
        {"set Q ${T} + %CHAT_TOKEN%", "-x", "echo ${Q}", "error: typed text not allowed as an option: echo ${Q}"},
        {"set Q ${T} + %CHAT_TOKEN%", "../", "cat S/${Q}", "error: typed text not allowed as a path: cat S/${Q}"},
        {"set N type int ${T} + %NUM_TOKEN%", "-5", "echo x ${N}",
         "error: typed text not allowed as an option: echo x ${N}"},
        {"set Q ${T} + .txt", "a|b", "echo ${Q}", "error: typed text not allowed in command: a|b.txt"},
        {"set Q ${T}", "../x", "cat S/${Q}", "error: typed text not allowed as a path: ../x"},
        {"set Q ${T} + %CHAT_TOKEN%", "a|b", "echo ${T} ${Q}", "error: typed text not allowed in command: a|b"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.set_line);
        ASSERT_EQ(set_string("T", r.typed, true), 1);
        std::strcpy(source, r.set_line);
        expand_text(dest, sizeof dest, source, &pasted);
        set_command(&pasted, dest + 4);
        std::strcpy(source, r.use);
        expand_text(dest, sizeof dest, source, &pasted);
        MessageSink sink;
        std::unique_ptr<char[]> held;
        EXPECT_EQ(typed_command_line(&pasted, dest, &held), nullptr);
        EXPECT_EQ(sink.messages(), std::vector<std::string>{r.message});
    }
}

}  // namespace
