#include "tools/screen_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Screen {
    VideoMemory video;
    Screen() { video_reset(&video); }
    void text(int row, int col, const char* s, uint16_t attr) {
        for (int i = 0; s[i]; ++i) video.cells[row * 80 + col + i] = video_cell_of_word(uint16_t(attr | static_cast<uint8_t>(s[i])));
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
    s.video.cells[2 * 80 + 79] = video_cell_of_word(0x0741);
    std::string out = s.format(false);
    EXPECT_EQ(line(out, 0), "  \u2554\u2550\u2557");
    EXPECT_EQ(line(out, 1), "\u263A x\u2302");
    EXPECT_EQ(line(out, 2), std::string(79, ' ') + "A");
    EXPECT_EQ(line(out, 3), "");
    int newlines = 0;
    for (char c : out) newlines += c == '\n';
    EXPECT_EQ(newlines, 25);
}

// A cell's character beyond code page 437 is shown as itself, in the text and in the picture;
// one that one cell cannot hold as U+FFFD.
TEST(FormatScreen, CharactersBeyondTheCodePage) {
    Screen s;
    const uint32_t word[] = {0x041C, 0x0438, 0x0440, 0x20AC, 0x4E2D};  // "Мир€" and an ideograph
    for (int i = 0; i < 5; ++i) s.video.cells[i] = video_cell_make(word[i], 0x07);
    EXPECT_EQ(line(s.format(false), 0), "\u041C\u0438\u0440\u20AC\uFFFD");
    static char svg[SCREEN_SVG_SIZE];
    std::string picture(svg, format_svg(&s.video, svg, sizeof svg));
    EXPECT_NE(picture.find(">\u041C\u0438\u0440\u20AC\uFFFD</text>"), std::string::npos) << picture;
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

namespace {

std::string svg_of(const VideoMemory* video) {
    static char out[SCREEN_SVG_SIZE];
    return std::string(out, format_svg(video, out, sizeof out));
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

// A row holds one rect per run of the same background and one text per run of the same
// glyph colour: blanks inside a run are kept, a run goes on over a change of background,
// a blinking cell is drawn bright, and markup characters are escaped.
TEST(FormatSvg, OneRectPerBackgroundRunAndOneTextPerColourRun) {
    Screen s;
    s.text(0, 2, "ab  cd", 0x1F00);  // white on blue, cols 0-9
    for (int col = 0; col < 10; ++col) s.video.cells[col] = video_cell_make(video_cell_char(s.video.cells[col]), 0x1F);
    s.text(0, 10, "e<", 0x4F00);     // bright white on red: the same glyph colour as "ab  cd"
    s.text(0, 12, "&", 0x4E00);      // yellow on red
    s.text(0, 20, "z", 0x8700);      // blinking white on black: bright white
    std::string svg = svg_of(&s.video);
    EXPECT_NE(svg.find("<rect class=\"cell\" x=\"0\" y=\"0\" width=\"90\" height=\"16\" fill=\"#0000AA\"/>"),
              std::string::npos);
    EXPECT_NE(svg.find("<rect class=\"cell\" x=\"90\" y=\"0\" width=\"27\" height=\"16\" fill=\"#AA0000\"/>"),
              std::string::npos);
    EXPECT_NE(svg.find("<rect class=\"cell\" x=\"117\" y=\"0\" width=\"603\" height=\"16\" fill=\"#000000\"/>"),
              std::string::npos);
    EXPECT_NE(svg.find("<text x=\"18\" y=\"12\" textLength=\"90\" fill=\"#FFFFFF\">ab  cd  e&lt;</text>"),
              std::string::npos);
    EXPECT_NE(svg.find("<text x=\"108\" y=\"12\" textLength=\"9\" fill=\"#FFFF55\">&amp;</text>"),
              std::string::npos);
    EXPECT_NE(svg.find("<text x=\"180\" y=\"12\" textLength=\"9\" fill=\"#FFFFFF\">z</text>"), std::string::npos);
    // Rows 1-24 are one black run each, without text.
    EXPECT_EQ(count_of(svg, "<rect class=\"cell\""), 3u + 24u);
    EXPECT_EQ(count_of(svg, "<text"), 3u);
    EXPECT_NE(svg.find("<rect class=\"cell\" x=\"0\" y=\"384\" width=\"720\" height=\"16\" fill=\"#000000\"/>"),
              std::string::npos);
}
