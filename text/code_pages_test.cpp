#include "text/code_pages.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <string>


namespace {

// The character the C library's converter gives for one byte of a page: 0 when it takes
// the byte for no character, -1 when it does not know the page at all.
int64_t iconv_character(int16_t page, uint8_t byte) {
    std::string name = "CP" + std::to_string(page);
    iconv_t converter = iconv_open("UTF-32LE", name.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return -1;
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[8] = {};
    char* in_p = in;
    char* out_p = reinterpret_cast<char*>(out);
    std::size_t in_left = 1, out_left = sizeof out;
    std::size_t done = iconv(converter, &in_p, &in_left, &out_p, &out_left);
    iconv_close(converter);
    if (done == static_cast<std::size_t>(-1) || sizeof out - out_left != 4) return 0;
    return out[0] | out[1] << 8 | out[2] << 16 | static_cast<int64_t>(out[3]) << 24;
}

}  // namespace

// Each page's table against the C library's converter: ASCII for 32-126, and the same
// character for every byte from 128, where an undefined byte holds its own C1 control.
// glibc knows all fourteen pages, 858 included; a page that a C library does not know is
// left out.
TEST(CodePages, MatchTheCLibrary) {
    for (const CodePage& page : code_pages) {
        SCOPED_TRACE(page.number);
        if (iconv_character(page.number, 'A') < 0) continue;
        for (int byte = 32; byte < 127; ++byte)
            EXPECT_EQ(code_page_unicode(&page, static_cast<uint8_t>(byte)), static_cast<uint32_t>(byte));
        for (int byte = 128; byte < 256; ++byte) {
            SCOPED_TRACE(byte);
            int64_t expected = iconv_character(page.number, static_cast<uint8_t>(byte));
            if (expected == 0) expected = 0x80 | (byte & 0x1F);
            EXPECT_EQ(code_page_unicode(&page, static_cast<uint8_t>(byte)), expected);
        }
    }
}

// Every byte but 0 comes back from its character: as itself, or, for one of the PC's glyphs
// that the page also holds as a letter of its own, as that byte.
TEST(CodePages, EveryByteComesBack) {
    for (const CodePage& page : code_pages) {
        SCOPED_TRACE(page.number);
        for (int byte = 1; byte < 256; ++byte) {
            SCOPED_TRACE(byte);
            uint32_t ch = code_page_unicode(&page, static_cast<uint8_t>(byte));
            int16_t back = code_page_byte(&page, ch);
            ASSERT_GE(back, 0);
            EXPECT_EQ(code_page_unicode(&page, static_cast<uint8_t>(back)), ch);
            if (back != byte) {
                EXPECT_TRUE(byte < 0x20 && back >= 0x80);
            }
        }
    }
}

TEST(CodePages, GlyphsLettersAndBytesOfNone) {
    const CodePage* cp437 = code_page_by_number(437);
    const CodePage* cp850 = code_page_by_number(850);
    const CodePage* cp866 = code_page_by_number(866);
    const CodePage* cp852 = code_page_by_number(852);
    ASSERT_NE(cp437, nullptr);
    ASSERT_NE(cp850, nullptr);
    ASSERT_NE(cp866, nullptr);
    ASSERT_NE(cp852, nullptr);
    EXPECT_EQ(code_page_unicode(cp866, 0x01), 0x263Au);  // ☺ on every page
    EXPECT_EQ(code_page_unicode(cp866, 0x0D), 0x266Au);  // ♪
    EXPECT_EQ(code_page_unicode(cp852, 0x1A), 0x2192u);  // →
    EXPECT_EQ(code_page_unicode(cp866, 0x7F), 0x2302u);  // ⌂
    EXPECT_EQ(code_page_unicode(cp866, 0x00), 0x20u);
    EXPECT_EQ(code_page_unicode(cp866, 0x8F), 0x41Fu);   // П
    EXPECT_EQ(code_page_unicode(cp852, 0xC6), 0x102u);   // Ă
    EXPECT_EQ(code_page_byte(cp866, 0x41F), 0x8F);
    EXPECT_EQ(code_page_byte(cp437, 0x41F), -1);
    EXPECT_EQ(code_page_byte(code_page_by_number(858), 0x20AC), 0xD5);  // €
    EXPECT_EQ(code_page_byte(cp850, 0x20AC), -1);
    EXPECT_EQ(code_page_byte(cp437, 0xB6), 0x14);  // ¶: only a glyph on 437
    EXPECT_EQ(code_page_byte(cp850, 0xB6), 0xF4);  // a letter of 850's own
    EXPECT_EQ(code_page_byte(cp866, ' '), 0x20);
    EXPECT_EQ(code_page_byte(cp866, 0x01), -1);    // a control is not a glyph
    EXPECT_EQ(code_page_byte(cp866, 0x7F), -1);
    EXPECT_EQ(code_page_byte(cp866, 0x263A), 0x01);
    EXPECT_EQ(code_page_byte(cp866, 0x1F600), -1);
}

// Code page 437 gives every character the one code whose glyph it is in the table of 256
// (a printable ASCII character itself, code 0 never), and -1 for any other character and
// for a control.
TEST(CodePages, Page437GivesEachGlyphItsCode) {
    const CodePage* cp437 = code_page_by_number(437);
    ASSERT_EQ(cp437, &code_pages[0]);
    for (uint32_t ch = 0; ch < 0x10000; ++ch) {
        int16_t code = -1;
        for (int16_t c = 1; c < 256 && ch >= 0x20; ++c)
            if (cp437_unicode[c] == ch) code = c;
        ASSERT_EQ(code_page_byte(cp437, ch), code) << ch;
    }
}

TEST(CodePages, ChosenBySetting) {
    struct Row { const char* value; int16_t number; };
    const Row rows[] = {
        {nullptr, 437}, {"", 437},      {"866", 866},  {"852", 852},   {"737", 737},
        {"869", 869},   {"437", 437},   {"0866", 866}, {"866 ", 437},  {" 866", 437},
        {"cp866", 437}, {"CP852", 437}, {"999", 437},  {"-866", 437},  {"8660", 437},
        {"86600000000", 437},           {"1252", 437}, {"65001", 437},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value != nullptr ? r.value : "(unset)");
        const CodePage* page = code_page_from_setting(r.value);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->number, r.number);
    }
    EXPECT_EQ(code_page_by_number(1252), nullptr);
    EXPECT_EQ(code_page_by_number(0), nullptr);
}
