// The UTF-8 and code page 437 conversions at the edges: what goes out is valid UTF-8 with
// every byte below 128 in place, what comes in converted goes out again as it came (when
// every character it held has a code from 128, since codes below stay control bytes on the
// way out), and a text of code page bytes that is no UTF-8 comes back from its way out
// unchanged.
//   byte 0   bit 0: the locale is UTF-8; then the text (up to a NUL)
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/locale_text.h"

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
    bool utf8 = in.byte() & 1;
    std::string text = in.part();
    locale_force_utf8(utf8 ? 1 : 0);

    // Going out.
    std::string out = out_of(text);
    FUZZ_CHECK(ascii_of(out) == ascii_of(text));
    if (!utf8) FUZZ_CHECK(out == text);
    if (utf8) FUZZ_CHECK(valid_utf8(out));
    if (valid_utf8(text)) FUZZ_CHECK(out == text);

    // Code page bytes that are no UTF-8 come back from the locale form as they were.
    if (utf8 && has_high_byte(text) && !valid_utf8(text)) {
        std::string back = out;
        FUZZ_CHECK(text_from_locale(back.data()));
        FUZZ_CHECK(std::strcmp(back.c_str(), text.c_str()) == 0);
    }

    // Coming in: a converted text goes out again as it came; any other stays byte for byte.
    std::string coming = text;
    bool converted = text_from_locale(coming.data());
    coming.resize(std::strlen(coming.c_str()));
    if (!utf8) FUZZ_CHECK(!converted);
    if (converted) {
        FUZZ_CHECK(valid_utf8(text));
        // A character whose code is below 128 (a glyph such as the arrow at 0x1A) adds a byte
        // below 128 that goes out as the control byte it is.
        if (ascii_of(coming) == ascii_of(text)) FUZZ_CHECK(out_of(coming) == text);
    } else {
        FUZZ_CHECK(coming == text);
    }
    locale_force_utf8(-1);
    return 0;
}
