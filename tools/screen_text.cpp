// The simulated screen as text: the 25 lines of page 0 in UTF-8, optionally with colours.
#include "tools/screen_text.h"

#include "platform/terminal_glyphs.h"

namespace {

// ANSI's colour order for the PC's: black, blue, green, cyan, red, magenta, brown, white.
const int ansi_of_pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Writer {
    char* out;
    std::size_t size;
    std::size_t used;
};

void put(Writer* w, const char* data, std::size_t n) {
    for (std::size_t i = 0; i < n && w->used + 1 < w->size; ++i) w->out[w->used++] = data[i];
}

void put_number(Writer* w, int value) {
    char digits[4];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 4);
    while (n > 0) put(w, &digits[--n], 1);
}

void put_sgr(Writer* w, uint8_t attr) {
    put(w, "\x1b[0;", 4);
    put_number(w, ((attr & 8) ? 90 : 30) + ansi_of_pc[attr & 7]);
    put(w, ";", 1);
    put_number(w, 40 + ansi_of_pc[(attr >> 4) & 7]);
    if (attr & 0x80) put(w, ";5", 2);
    put(w, "m", 1);
}

}  // namespace

std::size_t format_screen(const VideoMemory* video, bool ansi, char* out, std::size_t size) {
    Writer w = {out, size, 0};
    for (int row = 0; row < VIDEO_ROWS; ++row) {
        const uint16_t* cells = video->cells + row * VIDEO_COLUMNS;
        int end = VIDEO_COLUMNS;
        if (!ansi) {
            while (end > 0) {
                uint8_t ch = static_cast<uint8_t>(cells[end - 1]);
                if (ch != ' ' && ch != 0) break;
                --end;
            }
        }
        int shown = -1;
        for (int col = 0; col < end; ++col) {
            uint8_t attr = static_cast<uint8_t>(cells[col] >> 8);
            if (ansi && attr != shown) {
                put_sgr(&w, attr);
                shown = attr;
            }
            char glyph[4];
            int n = cp437_utf8(static_cast<uint8_t>(cells[col]), glyph);
            put(&w, glyph, static_cast<std::size_t>(n));
        }
        if (ansi) put(&w, "\x1b[0m", 4);
        put(&w, "\n", 1);
    }
    if (size > 0) out[w.used] = '\0';
    return w.used;
}
