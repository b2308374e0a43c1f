/*
 * Checks format_screen against cells written straight into video memory. Each test starts from a
 * freshly reset Screen, places text with its attribute, then compares the formatted lines or, for
 * the short buffer, the raw output.
 */
#include "tools/screen_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Screen {
    VideoMemory video;
    Screen() { video_reset(&video); }
    void text(int row, int col, const char* s, uint16_t attr) {
        // The cast stops bytes from 0x80 up from sign-extending over the attribute in the high
        // byte.
        for (int i = 0; s[i]; ++i) video.cells[row * 80 + col + i] = uint16_t(attr | static_cast<uint8_t>(s[i]));
    }
    std::string format(bool ansi) {
        static char out[SCREEN_TEXT_SIZE];
        std::size_t n = format_screen(&video, ansi, out, sizeof out);
        return std::string(out, n);
    }
};

std::string line(const std::string& all, int index) {
    std::size_t start = 0;
    // The index must name an existing line: a failed find gives npos, and adding 1 wraps back to
    // 0.
    for (int i = 0; i < index; ++i) start = all.find('\n', start) + 1;
    return all.substr(start, all.find('\n', start) - start);
}

}  // namespace

TEST(FormatScreen, PlainLinesInUtf8WithoutTrailingBlanks) {
    Screen s;
    s.text(0, 2, "\xc9\xcd\xbb", 0x1F00);
    s.text(1, 0, "\x01 x\x7f", 0x0700);
    s.video.cells[2 * 80 + 79] = 0x0741;
    std::string out = s.format(false);
    EXPECT_EQ(line(out, 0), "  \u2554\u2550\u2557");
    EXPECT_EQ(line(out, 1), "\u263A x\u2302");
    EXPECT_EQ(line(out, 2), std::string(79, ' ') + "A");
    EXPECT_EQ(line(out, 3), "");
    int newlines = 0;
    for (char c : out) newlines += c == '\n';
    EXPECT_EQ(newlines, 25);
}

TEST(FormatScreen, AnsiColoursChangeWhereTheAttributeDoes) {
    Screen s;
    s.text(0, 0, "ab", 0x1F00);
    // 0xCE splits into foreground 14 (93), background 4 (41) and the blink bit (5).
    s.text(0, 2, "c", 0xCE00);
    std::string first = line(s.format(true), 0);
    const std::string start = "\x1b[0;97;44mab\x1b[0;93;41;5mc\x1b[0;37;40m";
    EXPECT_EQ(first, start + std::string(77, ' ') + "\x1b[0m");
}

TEST(FormatScreen, CutAtTheBufferEnd) {
    Screen s;
    s.text(0, 0, "abcdef", 0x0700);
    char out[5];
    EXPECT_EQ(format_screen(&s.video, false, out, sizeof out), 4u);
    EXPECT_STREQ(out, "abcd");
}
