#include "datafile/reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lex/words.h"
#include "platform/file_read.h"
#include "platform/test_console.h"

namespace {

// A file in a fresh temporary directory, removed with it.
struct TempFile {
    TempDir dir;
    std::string path;
    TempFile() : path(dir.path + "/data.dat") {}
    void write(const std::string& bytes) const {
        OwnedFile f(std::fopen(path.c_str(), "wb"));
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f.get());
    }
    std::string read_raw() const {
        std::string out;
        OwnedFile f(std::fopen(path.c_str(), "rb"));
        if (!f) return out;
        for (int c; (c = std::fgetc(f.get())) != EOF;) out += static_cast<char>(c);
        return out;
    }
    // Every line the reader gives with a buffer of size bytes: as text inside, or as bytes.
    std::vector<std::string> lines(int16_t size, bool bytes = false) const {
        std::vector<std::string> out;
        OwnedFile f(std::fopen(path.c_str(), "rb"));
        if (!f) return out;
        std::vector<char> buffer(static_cast<std::size_t>(size) + 1, 'Z');
        while ((bytes ? read_line_bytes : read_line)(f.get(), buffer.data(), size, nullptr)) {
            out.emplace_back(buffer.data());
            EXPECT_EQ(buffer[static_cast<std::size_t>(size)], 'Z');  // nothing past the buffer
        }
        return out;
    }
};

// The scrambled form of one line, as menurun-tool writes it.
std::string scrambled(const std::string& plain) {
    char out[1200];
    int n = scramble_line(plain.c_str(), out, sizeof out);
    EXPECT_GE(n, 0);
    return std::string(out, n < 0 ? 0 : static_cast<std::size_t>(n));
}

// The plain byte at index i that the key turns into target.
char colliding(std::size_t i, uint8_t target) {
    return static_cast<char>(static_cast<uint8_t>(SCRAMBLE_KEY - i) ^ target);
}

// Messages shown while the object lives, read from the window's text row at each key wait.
struct Messages {
    InstalledConsole screen;
    std::vector<std::string> shown;
    Messages() {
        screen.con.on_key_wait = [this](MemoryConsole& con) {
            std::string row = con.text(11, 11, 1, 600);
            shown.push_back(row.substr(0, row.find("      \xBA")));
        };
        screen.con.on_no_keys = [](MemoryConsole&) { return KEY_ENTER; };
    }
};

}  // namespace

TEST(SectionWords, KeywordsInModeOrder) {
    EXPECT_EQ(lookup_word("unknown", section_words), SECTION_UNKNOWN);
    EXPECT_EQ(lookup_word("  MENU main", section_words), SECTION_MENU);
    EXPECT_EQ(lookup_word("Script x", section_words), SECTION_SCRIPT);
    EXPECT_EQ(lookup_word("menus", section_words), -1);
    EXPECT_STREQ(section_words[3], "");
}

TEST(DescrambleLine, UndoesTheRunningKeyAndKeepsNewlines) {
    // Plain "ab\n" under the key C5, C4: the newline neither changes nor uses the key.
    char line[] = {static_cast<char>('a' ^ 0xC5), static_cast<char>('b' ^ 0xC4), '\n', 0};
    descramble_line(line);
    EXPECT_STREQ(line, "ab\n");
    char plain[] = "menu x\n";
    descramble_line(plain);
    EXPECT_STREQ(plain, "menu x\n");
    char empty[] = "";
    descramble_line(empty);
    EXPECT_STREQ(empty, "");
}

// Lines written by scramble_line into a real file read back as they were written, every one
// of them scrambled unless it could not be; lines that needed blanks have them in front.
TEST(ScrambleLine, RoundTripThroughTheReader) {
    // 510 characters whose scrambled bytes are all harmless: the longest line in one piece.
    std::string longest = "a";
    for (std::size_t i = 1; i < 510; ++i) {
        char c = colliding(i, 'x');
        if (c == 0 || c == '\n' || c == '\r') c = colliding(i, 'y');
        longest += c;
    }
    const std::string impossible = "a" + std::string(1, colliding(1, 0)) + std::string(508, 'x');
    struct Row { std::string plain; std::size_t blanks; std::string read; bool is_scrambled; };
    const std::vector<Row> rows = {
        {"menu main at 1,2\n", 0, "menu main at 1,2\n", true},
        {"item \"&Setup\" execute \"setup.exe /q\"\n", 0, "item \"&Setup\" execute \"setup.exe /q\"\n", true},
        {"\n", 1, "\n", true},
        {"last line without newline", 0, "last line without newline", true},
        {"dos line\r\n", 0, "dos line\n", true},
        {"cr cr lf\r\r\n", 0, "cr cr lf\r\n", true},  // the reader drops one CR only
        {"ctrl-z \x1A inside\n", 0, "ctrl-z \x1A inside\n", true},
        {"\xE9t\xE9\n", 1, "\xE9t\xE9\n", true},  // a high first byte
        {std::string("a") + colliding(1, 0) + "z\n", 1, std::string("a") + colliding(1, 0) + "z\n", true},
        {std::string("ab") + colliding(2, '\r') + "\n", 1, std::string("ab") + colliding(2, '\r') + "\n", true},
        // One blank moves the newline collision onto the last byte, where it would become CR.
        {std::string("a") + colliding(1, '\n') + "\n", 2, std::string("a") + colliding(1, '\n') + "\n", true},
        {longest + "\n", 0, longest + "\n", true},
        {impossible + "\n", 0, impossible + "\n", false},  // no room left for a blank
        {std::string(510, 'y') + "\n", 0, std::string(510, 'y') + "\n", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.plain.substr(0, 40));
        TempFile file;
        std::string stored = scrambled(r.plain);
        ASSERT_FALSE(stored.empty());
        EXPECT_EQ((static_cast<uint8_t>(stored[0]) & 0x80) != 0, r.is_scrambled);
        EXPECT_EQ(stored.find('\0'), std::string::npos);
        EXPECT_EQ(stored.find('\n'), r.read.find('\n') + r.blanks);
        file.write(stored);
        EXPECT_EQ(file.read_raw(), stored);
        EXPECT_EQ(file.lines(LINE_BUFFER_SIZE, true), std::vector<std::string>{std::string(r.blanks, ' ') + r.read});
    }
}

// A line too long to be restored in one piece stays plain, every byte kept (the CR of a
// CR CR LF end too); a high first byte gets a blank so that the reader does not take it for
// a scrambled line.
TEST(ScrambleLine, LongLinesStayPlain) {
    TempFile file;
    file.write(scrambled("\xE9" + std::string(600, 'q') + "\n") + scrambled(std::string(520, 'r') + "\n") +
               scrambled(std::string(600, 's') + "\r\r\n"));
    std::vector<std::string> got = file.lines(LINE_BUFFER_SIZE, true);
    std::vector<std::string> expected = {
        " \xE9" + std::string(509, 'q'), std::string(91, 'q') + "\n",
        std::string(511, 'r'),            std::string(9, 'r') + "\n",
        std::string(511, 's'),            std::string(89, 's') + "\r\n",
    };
    EXPECT_EQ(got, expected);
}

TEST(ScrambleLine, RefusesAnOutputBufferTooSmall) {
    char out[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(scramble_line("abcd\n", out, sizeof out), -1);
    EXPECT_EQ(out[0], '\0');
    char fits[6];
    EXPECT_EQ(scramble_line("abcd", fits, 5), 4);
}

TEST(ReadLine, PiecesCrLfAndTheEnd) {
    struct Row { const char* name; std::string bytes; int16_t size; std::vector<std::string> lines; };
    const std::vector<Row> rows = {
        {"pieces", "abcdefghij\nxy\n", 5, {"abcd", "efgh", "ij\n", "xy\n"}},
        {"crlf", "one\r\ntwo\r\n", 512, {"one\n", "two\n"}},
        {"lone cr kept", "a\rb\r\r\n\r", 512, {"a\rb\r\n", "\r"}},
        {"crlf at a piece end", "abc\r\nd\n", 5, {"abc\n", "d\n"}},
        {"ctrl-z ordinary", "a\x1A" "b\nc\n", 512, {"a\x1A" "b\n", "c\n"}},
        {"no final newline", "x\ny", 512, {"x\n", "y"}},
        {"empty file", "", 512, {}},
        {"empty lines", "\n\n", 512, {"\n", "\n"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TempFile file;
        file.write(r.bytes);
        EXPECT_EQ(file.lines(r.size), r.lines);
    }
}

// Each piece of a long line is a line of its own, and a piece that begins with a section
// word is seen as a section line; only a line's first piece is ever descrambled (a piece
// after it continues the line, whatever its first byte), and a piece ends at a character.
TEST(ReadLine, EachPieceIsJudgedOnItsOwn) {
    TempFile file;
    std::string second = scrambled("go on\n");
    ASSERT_NE(second, "go on\n");
    file.write(std::string(511, 'p') + "script tail\n" + std::string(511, 'q') + second + std::string(510, 'r') +
               "\xD0\x9F!\n");
    std::vector<std::string> got = file.lines(LINE_BUFFER_SIZE);
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0], std::string(511, 'p'));
    EXPECT_EQ(got[1], "script tail\n");
    EXPECT_EQ(lookup_word(got[1].c_str(), section_words), SECTION_SCRIPT);
    EXPECT_NE(got[3], "go on\n");  // its bytes, not descrambled (and then read as code page 437's)
    EXPECT_EQ(got[4], std::string(510, 'r'));  // the two bytes of П would not fit: they start the next piece
    EXPECT_EQ(got[5], "\xD0\x9F!\n");
}

// A line comes in as UTF-8: a UTF-8 line as it is, an old one's code page bytes as their
// characters, cut at a character when they no longer fit the buffer; a scrambled old line
// the same once descrambled.
TEST(ReadLine, TheLineComesInAsUtf8) {
    ForcedLocale utf8{true};
    TempFile file;
    file.write("item \"\xD0\x9F\xE2\x82\xAC\"\n" "item \"Caf\x82\"\n" + scrambled("menu \xC9\xCD\xBB\n") +
               std::string(509, 'o') + "\xC4\n");
    std::vector<std::string> got = file.lines(LINE_BUFFER_SIZE);
    EXPECT_EQ(got, (std::vector<std::string>{"item \"\xD0\x9F\xE2\x82\xAC\"\n", "item \"Caf\xC3\xA9\"\n",
                                             "menu \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n",
                                             std::string(509, 'o')}));  // ─ takes 3 bytes: no room
}

TEST(ReadLine, RefusesWhatCannotHoldACharacter) {
    TempFile file;
    file.write("abc\n");
    OwnedFile f(std::fopen(file.path.c_str(), "r"));
    ASSERT_NE(f, nullptr);
    char line[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(read_line(f.get(), line, 1), nullptr);
    EXPECT_EQ(read_line(f.get(), line, 0), nullptr);
    EXPECT_EQ(line[0], 'x');
    EXPECT_EQ(read_line(f.get(), line, 2), line);
    EXPECT_STREQ(line, "a");
    EXPECT_EQ(read_line(nullptr, line, 4), nullptr);
}

TEST(AllocShrinking, HalvesUntilABlockIsHad) {
    InstalledConsole screen;
    mem_set_largest_block(100);
    int16_t size = 512;
    std::unique_ptr<char[]> block = alloc_shrinking(&size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 64);
    for (std::size_t i = 0; i < 64; ++i) EXPECT_EQ(block[i], 0);

    mem_set_largest_block(0);
    size = 512;
    EXPECT_NE(alloc_shrinking(&size), nullptr);
    EXPECT_EQ(size, 512);

    mem_fail_nth(1);  // the first request fails, the halved one is served
    size = 512;
    EXPECT_NE(alloc_shrinking(&size), nullptr);
    EXPECT_EQ(size, 256);

    struct Row { int16_t asked; };
    for (Row r : {Row{0}, Row{-8}}) {
        SCOPED_TRACE(r.asked);
        size = r.asked;
        EXPECT_EQ(alloc_shrinking(&size), nullptr);
        EXPECT_EQ(size, 0);
    }
}

TEST(AllocShrinking, NothingAtAllGivesNoneAndZero) {
    InstalledConsole screen;
    mem_set_largest_block(1);
    mem_fail_nth(10);  // fails the tenth request: 512 ... 2 fail by size, then 1 fails too
    int16_t size = 512;
    EXPECT_EQ(alloc_shrinking(&size), nullptr);
    EXPECT_EQ(size, 0);
}

TEST(ReadIntValue, DigitsOntoTheIntegerWithoutSign) {
    struct Row { const char* text; int16_t start; int16_t value; int used; };
    const Row rows[] = {
        {"12ab", 0, 12, 2}, {"ab", 5, 5, 0}, {"-3", 0, 0, 0}, {" 4", 0, 0, 0},
        {"70000", 0, 4464, 5}, {"4294967297", 0, 1, 10}, {"7", 1, 17, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        char text[32];
        std::strcpy(text, r.text);
        Value v{};
        v.kind = VALUE_STR;
        v.int_value = r.start;
        EXPECT_EQ(read_int_value(text, &v) - text, r.used);
        EXPECT_EQ(v.kind, VALUE_INT);
        EXPECT_EQ(v.int_value, r.value);
    }
}

TEST(ReadStringValue, WordQuotedTextOrEmpty) {
    InstalledConsole screen;
    struct Row { const char* text; uint16_t kind; const char* stored; int used; };
    const Row rows[] = {
        {"\"a b\" next", VALUE_STR, "a b", 5},
        {"word next", VALUE_STR, "word", 4},
        {"\"open", VALUE_STR, "open", 5},
        {"\"\" x", VALUE_STR, "", 2},
        {"", VALUE_INT, "", 0},   // nothing: an empty string, the kind as it was
        {" x", VALUE_INT, "", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        char text[32];
        std::strcpy(text, r.text);
        Value v{};
        v.kind = VALUE_INT;
        EXPECT_EQ(read_string_value(text, &v) - text, r.used);
        EXPECT_EQ(v.kind, r.kind);
        ASSERT_NE(v.string_value, nullptr);
        EXPECT_STREQ(v.string_value.get(), r.stored);
    }
}

TEST(ReadStringValue, NoMemoryWarnsAndSkipsTheWord) {
    Messages messages;
    mem_fail_nth(1);
    char text[] = "\"a b\" rest";
    Value v{};
    v.kind = VALUE_INT;
    EXPECT_EQ(read_string_value(text, &v) - text, 5);
    EXPECT_EQ(v.kind, VALUE_INT);
    EXPECT_EQ(v.string_value, nullptr);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"warning: no memory for string: \"a b\" rest"});
    EXPECT_EQ(messages.screen.con.keys_left(), 0u);
}
