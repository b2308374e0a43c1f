// The conversions at the edges: what comes in is valid UTF-8 with every byte below 128 in
// place; in a UTF-8 locale valid UTF-8 comes in unchanged and goes out unchanged; outside one
// every text goes out again with exactly the bytes it came in with.
//   byte 0   bit 0: the locale is UTF-8; bits 1-4: the code page (of the 14); then the text
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "text/locale_text.h"
namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        uint32_t code = n == 1 ? c : static_cast<uint32_t>(c & (0x7F >> n));
        for (std::size_t k = 1; k < n; ++k) {
            unsigned char t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            code = code << 6 | static_cast<uint32_t>(t & 0x3F);
        }
        static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

bool has_high_byte(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) & 0x80) return true;
    return false;
}

std::string out_of(const std::string& text) {
    LocaleText out = text_to_locale(text.c_str(), text.size());
    FUZZ_CHECK(out.text != nullptr);
    return std::string(out.text, out.length);
}

std::string ascii_of(const std::string& s) {
    std::string a;
    for (char c : s)
        if (!(static_cast<unsigned char>(c) & 0x80)) a += c;
    return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzInput in{data, size};
    uint8_t settings = in.byte();
    bool utf8 = settings & 1;
    std::string text = in.part();
    locale_force_utf8(utf8 ? 1 : 0);
    text_force_code_page(&code_pages[(settings >> 1) % CODE_PAGE_COUNT]);

    // Coming in, with room for every character, and again into a buffer that cuts.
    std::string coming = text;
    coming.resize(text_from_locale_length(text.c_str()) + 1);
    bool converted = text_from_locale(coming.data(), coming.size());
    coming.resize(std::strlen(coming.c_str()));
    FUZZ_CHECK(valid_utf8(coming));
    FUZZ_CHECK(ascii_of(coming) == ascii_of(text));
    FUZZ_CHECK(converted == (has_high_byte(text) && (!utf8 || !valid_utf8(text))));
    if (!converted) FUZZ_CHECK(coming == text);
    std::string small = text + std::string(8, '\0');
    std::size_t room = text.size() / 2 + 1;
    bool cut = text_from_locale(small.data(), room);  // a text left as it is is not cut
    small.resize(std::strlen(small.c_str()));
    FUZZ_CHECK(cut == converted);
    if (cut) FUZZ_CHECK(small.size() < room);
    FUZZ_CHECK(coming.compare(0, small.size(), small) == 0);  // a prefix of the whole, at a character

    // Going out.
    std::string out = out_of(coming);
    FUZZ_CHECK(ascii_of(out) == ascii_of(coming));
    if (utf8) FUZZ_CHECK(out == coming);
    if (!utf8) FUZZ_CHECK(out == text);
    locale_force_utf8(-1);
    text_force_code_page(nullptr);
    return 0;
}
