// The terminal's key decoder over every byte sequence, whole and split anywhere: each result
// uses between 1 and n of the n pending bytes, no key is 0, a typed character is one that the
// screen shows or a mark, a finished wait never asks for more, the decoder never asks for
// more while it holds KEY_SEQUENCE_LIMIT bytes (a terminal's string of any length passes in
// pieces), and the keys do not depend on where the reads split the bytes.
//   byte 0   bit 0: the terminal speaks UTF-8
//   byte 1   the seed of the split points
//   then     the bytes the terminal sends
#include <string>
#include <vector>

#include "console/terminal_keys.h"
#include "console/video_memory.h"
#include "fuzz/fuzz_support.h"
#include "text/cell_width.h"

namespace {

struct Event {
    KeyDecodeKind kind;
    int used;
    KeyCode key;
    int16_t row, col, mode, setting;
    bool operator==(const Event&) const = default;
};

Event checked(const KeyDecode& d, std::size_t n, bool waited) {
    if (waited) FUZZ_CHECK(d.kind != DECODE_MORE);
    if (d.kind != DECODE_MORE) FUZZ_CHECK(d.used >= 1 && static_cast<std::size_t>(d.used) <= n);
    if (d.kind == DECODE_KEY) FUZZ_CHECK(d.key != 0);
    if (d.kind == DECODE_KEY && key_is_character(d.key)) {
        uint32_t ch = key_character(d.key);
        FUZZ_CHECK(ch >= 0x80 && (video_glyph(ch) == ch || unicode_width(ch) == 0));  // shown, or a mark
    }
    return {d.kind, d.used, d.key, d.row, d.col, d.mode, d.setting};
}

// Decodes the bytes arriving in pieces of the given lengths, as the terminal console does:
// what is pending is decoded until the decoder asks for more; when nothing more arrives the
// wait is over.
std::vector<Event> decode_all(const std::string& bytes, const std::vector<std::size_t>& pieces, bool utf8) {
    std::vector<Event> events;
    KeyDecoder decoder;
    std::string pending;
    std::size_t next = 0, piece = 0;
    for (;;) {
        bool more_coming = next < bytes.size();
        if (pending.empty()) {
            if (!more_coming) break;
            std::size_t n = pieces[piece++ % pieces.size()];
            pending += bytes.substr(next, n);
            next += n;
            continue;
        }
        const auto* p = reinterpret_cast<const uint8_t*>(pending.data());
        KeyDecode d = decode_key(&decoder, p, pending.size(), false, utf8);
        Event e = checked(d, pending.size(), false);
        if (d.kind == DECODE_MORE) {
            FUZZ_CHECK(pending.size() < static_cast<std::size_t>(KEY_SEQUENCE_LIMIT));
            if (more_coming) {
                std::size_t n = pieces[piece++ % pieces.size()];
                pending += bytes.substr(next, n);
                next += n;
                continue;
            }
            d = decode_key(&decoder, p, pending.size(), true, utf8);
            e = checked(d, pending.size(), true);
        }
        events.push_back(e);
        pending.erase(0, static_cast<std::size_t>(d.used));
    }
    return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzInput in{data, size};
    bool utf8 = in.byte() & 1;
    uint32_t seed = in.byte();
    std::string bytes = in.rest();
    if (bytes.size() > 4096) return 0;

    std::vector<Event> whole = decode_all(bytes, {bytes.size() + 1}, utf8);
    std::vector<std::size_t> pieces;
    for (int i = 0; i < 16; ++i) {
        seed = seed * 1103515245u + 12345u;
        pieces.push_back(1 + (seed >> 16) % 7);
    }
    FUZZ_CHECK(decode_all(bytes, pieces, utf8) == whole);
    FUZZ_CHECK(decode_all(bytes, {1}, utf8) == whole);
    return 0;
}
