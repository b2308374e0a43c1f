#include "datafile/encoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "datafile/reader.h"
#include "platform/file_read.h"
#include "platform/test_console.h"

namespace {

std::string write_file(const TempDir& dir, const std::string& bytes) {
    std::string path = dir.path + "/data.dat";
    OwnedFile f(std::fopen(path.c_str(), "wb"));
    EXPECT_NE(f, nullptr);
    if (f) std::fwrite(bytes.data(), 1, bytes.size(), f.get());
    return path;
}

// Every line read_line gives of the data file opened as a run opens it.
std::vector<std::string> run_lines(const std::string& path, DataFileText* text) {
    std::vector<std::string> out;
    FILE* file = open_data_file(path.c_str(), text);
    if (!file) return out;
    char line[LINE_BUFFER_SIZE];
    while (read_line(file, line, LINE_BUFFER_SIZE)) out.emplace_back(line);
    close_data_file(file);
    data_file_encoding = ENCODING_UNDECIDED;
    return out;
}

}  // namespace

// The mark decides first; without one, a file is UTF-8 unless one line is not, and then
// every line is its code page's bytes: the short word "том" of page 866 (valid UTF-8 as it
// stands) comes in as Cyrillic beside a line that is not UTF-8.
TEST(DataEncoding, DecidedForTheWholeFile) {
    ForcedLocale utf8{true};
    ForcedCodePage page{866};
    TempDir dir;
    struct Case {
        std::string bytes;
        DataEncoding encoding;
        long first_old_line;
        std::vector<std::string> lines;
    } cases[] = {
        {"menu a\nx \xD0\xB4\n", ENCODING_UTF8, 0, {"menu a\n", "x \xD0\xB4\n"}},
        {"\xEF\xBB\xBFmenu a\n", ENCODING_UTF8_MARK, 0, {"menu a\n"}},
        {std::string("\xFF\xFEm\0\n\0x\0\x34\x04\n\0", 12), ENCODING_UTF16LE, 0, {"m\n", "x\xD0\xB4\n"}},
        {std::string("\xFE\xFF\0m\0\n\0x\xD8\x3D\xDE\x00\xD8\x3D\0\n", 16), ENCODING_UTF16BE, 0,
         {"m\n", "x\xF0\x9F\x98\x80\xEF\xBF\xBD\n"}},  // a pair, then a lone surrogate
        {"item \xE2\xAE\xAC\nmenu \x8C\n", ENCODING_CODE_PAGE, 2, {"item \xD1\x82\xD0\xBE\xD0\xBC\n", "menu \xD0\x9C\n"}},
    };
    for (const Case& c : cases) {
        DataFileText text = {};
        std::vector<std::string> got = run_lines(write_file(dir, c.bytes), &text);
        EXPECT_EQ(text.encoding, c.encoding) << c.bytes;
        EXPECT_EQ(text.first_old_line, c.first_old_line) << c.bytes;
        EXPECT_EQ(got, c.lines) << c.bytes;
    }
}

// The first line that is not UTF-8 is counted in lines, not pieces: a long UTF-8 line is
// cut at a character, so its pieces stay UTF-8.
TEST(DataEncoding, NamesTheFirstOldLine) {
    TempDir dir;
    std::string bytes = std::string(510, 'a') + "\xD0\xB4\xD0\xB4\n" + "ok\n" + "bad \xFF\n";
    OwnedFile file(std::fopen(write_file(dir, bytes).c_str(), "rb"));
    ASSERT_NE(file, nullptr);
    DataFileText text = decide_line_encoding(file.get());
    EXPECT_EQ(text.encoding, ENCODING_CODE_PAGE);
    EXPECT_EQ(text.first_old_line, 3);
    EXPECT_EQ(std::ftell(file.get()), 0);  // rewound for the reader
}
