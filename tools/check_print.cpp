// menurun-tool check's printer.
#include "tools/check_print.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "text/utf8.h"
#include "tools/check_state.h"
#include "video/message.h"

namespace checking {

// Messages pile up in the shared checker's found list while a section is read; flush_found then
// sorts, counts and prints them through print_glyphs and empties the list for the next section.
// The checker must be set before any of this is called.
void collect_message(const char* text) {
    std::size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ') --length;
    checker->found.push_back({reader_line(), std::string(text, length), false});
}

void print_glyphs(FILE* out, const char* text, std::size_t n) {
    const char* end = text + n;
    for (const char* p = text; p < end;) {
        uint32_t ch = utf8_take_counted(&p, end);
        ch = video_pc_glyph(ch);
        // Runs after the glyph mapping, so 0x85, for one, leaves as U+FFFD.
        if (ch >= 0x80 && ch < 0xA0) ch = 0xFFFD;
        char glyph[UTF8_CHAR_MAX];
        std::fwrite(glyph, 1, static_cast<std::size_t>(utf8_encode_char(ch, glyph)), out);
    }
}

void flush_found(const char* kind, const char* name) {
    // On one line the run's messages precede check's own; the stable sort keeps finding order
    // among equals, and unique below needs equal lines adjacent.
    std::stable_sort(checker->found.begin(), checker->found.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return a.line != b.line ? a.line < b.line : !a.lint && b.lint;
    });
    // The same mistake twice on one line (a reference written twice) is told once.
    auto same = [](const Diagnostic& a, const Diagnostic& b) { return a.line == b.line && a.text == b.text; };
    checker->found.erase(std::unique(checker->found.begin(), checker->found.end(), same), checker->found.end());
    for (const Diagnostic& d : checker->found) {
        // Counted before the output test, so a check with no out still totals its diagnostics.
        ++checker->diagnostics;
        if (!checker->out) continue;
        std::fprintf(checker->out, "%s:%ld: ", checker->path, d.line);
        // With a null kind, name is never read.
        if (kind) {
            std::fprintf(checker->out, "%s ", kind);
            print_glyphs(checker->out, name, std::strlen(name));
            std::fputs(": ", checker->out);
        }
        print_glyphs(checker->out, d.text.data(), d.text.size());
        std::fputc('\n', checker->out);
    }
    checker->found.clear();
}

void print_note(long line, const char* text) {
    if (!checker->out) return;
    // Text goes out as given, without print_glyphs.
    std::fprintf(checker->out, "%s:%ld: %s\n", checker->path, line, text);
}

}  // namespace checking
