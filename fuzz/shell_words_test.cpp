/*
 * Checks the sh word splitter by feeding it literal command lines in tables and comparing what
 * comes back. One test compares the words and the open-quote flag, the other the role of each byte
 * and then, for a single line, the offsets that tie a word to its place. Both helpers split the
 * line anew on each call, so the rows share no state.
 */
#include "fuzz/shell_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words;
    for (const ShellWord& w : split_shell_words(line).words) words.push_back(w.text);
    return words;
}

// The roles of the line's bytes, one letter each: s separator, q quoting, c content,
// p pattern, # comment.
std::string roles_of(const std::string& line) {
    std::string roles;
    // The role's value indexes the letters, so their order must follow the enumerators of
    // ShellRole, separator first.
    for (ShellRole r : split_shell_words(line).roles) roles += "sqcp#"[r];
    return roles;
}

}  // namespace

// The words as sh gives them to a command (checked against sh itself when written).
TEST(ShellWords, WordsAsShGivesThem) {
    struct Row { const char* line; std::vector<std::string> words; };
    // C++ escapes are resolved first: "echo a\\\nb" is a backslash before a line feed, which both
    // vanish, giving ab.
    const Row rows[] = {
        {"", {}},
        {"  \t ", {}},
        {"ls -l  /tmp", {"ls", "-l", "/tmp"}},
        {"echo 'a b' \"c d\"", {"echo", "a b", "c d"}},
        {"echo ''", {"echo", ""}},
        {"echo \"\" x", {"echo", "", "x"}},
        {"echo a'b'\"c\"d", {"echo", "abcd"}},
        {"echo a\\ b", {"echo", "a b"}},
        {"echo \\'x", {"echo", "'x"}},
        {"echo 'it'\\''s'", {"echo", "it's"}},
        {"echo \"a\\\"b\\\\c\\d\"", {"echo", "a\"b\\c\\d"}},
        {"echo '\\'", {"echo", "\\"}},
        {"echo a\\", {"echo", "a\\"}},
        {"echo a\\\nb", {"echo", "ab"}},
        {"grep -n x f #  rest", {"grep", "-n", "x", "f"}},
        {"echo a#b", {"echo", "a#b"}},
        {"echo \"#\" '#'", {"echo", "#", "#"}},
        {"find . -iname x -o -exec sh", {"find", ".", "-iname", "x", "-o", "-exec", "sh"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        EXPECT_EQ(words_of(r.line), r.words);
        EXPECT_FALSE(split_shell_words(r.line).unterminated);
    }
    // In the third line the backslash makes the second double quote content, so the first stays
    // open.
    for (const char* open : {"echo 'a", "echo \"a", "echo \"a\\\"", "x 'b'\"c"}) {
        SCOPED_TRACE(open);
        EXPECT_TRUE(split_shell_words(open).unterminated);
    }
}

// What each byte became, and where each word's bytes came from.
TEST(ShellWords, RolesAndOrigins) {
    struct Row { const char* line; const char* roles; };
    const Row rows[] = {
        {"a b", "csc"},
        {"'a b'", "qcccq"},
        {"x\\ y", "cqcc"},
        {"ls *.c f?[a]", "ccspccscppcc"},
        {"'*' \"?\"", "qcqsqcq"},
        {"a #b c", "cs####"},
        {"\"a\\$\"", "qcqcq"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        EXPECT_EQ(roles_of(r.line), r.roles);
    }
    ShellSplit split = split_shell_words("cp 'a b'c d");
    // Stops the test here on a wrong count, since words[1] is indexed below.
    ASSERT_EQ(split.words.size(), 3u);
    EXPECT_EQ(split.words[1].text, "a bc");
    EXPECT_EQ(split.words[1].from, (std::vector<std::size_t>{4, 5, 6, 8}));
    EXPECT_EQ(split.words[1].start, 3u);
    EXPECT_EQ(split.words[1].end, 9u);
    // Byte 7 is the closing quote: absent from the word's text and origins, yet still inside its
    // bounds 3 to 9.
    EXPECT_EQ(split.word_of[7], 1);
    EXPECT_EQ(split.word_of[9], -1);
    EXPECT_EQ(split.word_of[10], 2);
}
