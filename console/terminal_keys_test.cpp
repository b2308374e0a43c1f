#include "console/terminal_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/video_memory.h"
#include "text/cell_width.h"
#include "platform/test_console.h"
#include "text/code_pages.h"

namespace {

const uint8_t* bytes_of(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Feeds the chunks one after another as the console reads them, decoding what it can after
// each and resolving the rest once the wait is over (with waits_run_out, also after every
// chunk: the next one comes later than the Esc wait); returns the keys in order. A sequence
// cut by the wait stays, as in the console, for the bytes that complete it.
std::vector<KeyCode> decode_chunks(const std::vector<std::string>& chunks, bool utf8 = true,
                                    bool waits_run_out = false) {
    std::vector<KeyCode> keys;
    KeyDecoder decoder;
    std::string pending;
    auto drain = [&](bool waited) {
        while (!pending.empty()) {
            KeyDecode d = decode_key(&decoder, bytes_of(pending), pending.size(), waited, utf8);
            EXPECT_FALSE(waited && d.kind == DECODE_MORE);
            if (d.kind == DECODE_MORE || d.kind == DECODE_CUT) return;
            EXPECT_GT(d.used, 0);
            EXPECT_LE(static_cast<std::size_t>(d.used), pending.size());
            if (d.kind == DECODE_KEY) keys.push_back(d.key);
            pending.erase(0, static_cast<std::size_t>(d.used));
        }
    };
    for (const std::string& chunk : chunks) {
        pending += chunk;
        drain(false);
        if (waits_run_out) drain(true);
    }
    drain(true);
    return keys;
}

std::vector<KeyCode> decode_all(const std::string& bytes, bool utf8 = true) {
    return decode_chunks({bytes}, utf8);
}

}  // namespace

// The forms that xterm, the VT220, rxvt, the Linux console, tmux and screen send.
TEST(DecodeKey, SequencesOfCommonTerminals) {
    struct Row { const char* bytes; KeyCode key; };
    const Row rows[] = {
        {"\x1b[A", KEY_UP}, {"\x1b[B", KEY_DOWN}, {"\x1b[C", KEY_RIGHT}, {"\x1b[D", KEY_LEFT},
        {"\x1bOA", KEY_UP}, {"\x1bOB", KEY_DOWN}, {"\x1bOC", KEY_RIGHT}, {"\x1bOD", KEY_LEFT},
        {"\x1b[H", KEY_HOME}, {"\x1b[F", KEY_END}, {"\x1bOH", KEY_HOME}, {"\x1bOF", KEY_END},
        {"\x1b[1~", KEY_HOME}, {"\x1b[4~", KEY_END}, {"\x1b[7~", KEY_HOME}, {"\x1b[8~", KEY_END},
        {"\x1b[2~", KEY_INSERT}, {"\x1b[3~", KEY_DELETE}, {"\x1b[5~", KEY_PGUP}, {"\x1b[6~", KEY_PGDN},
        {"\x1bOP", KEY_F1}, {"\x1bOQ", 0x3C00}, {"\x1bOR", 0x3D00}, {"\x1bOS", 0x3E00},
        {"\x1b[11~", KEY_F1}, {"\x1b[12~", 0x3C00}, {"\x1b[13~", 0x3D00}, {"\x1b[14~", 0x3E00},
        {"\x1b[15~", 0x3F00}, {"\x1b[17~", 0x4000}, {"\x1b[18~", 0x4100}, {"\x1b[19~", 0x4200},
        {"\x1b[20~", 0x4300}, {"\x1b[21~", KEY_F10}, {"\x1b[23~", KEY_F11}, {"\x1b[24~", KEY_F12},
        {"\x1b[[A", KEY_F1}, {"\x1b[[B", 0x3C00}, {"\x1b[[C", 0x3D00}, {"\x1b[[D", 0x3E00},
        {"\x1b[[E", 0x3F00}, {"\x1b[Z", KEY_BACKTAB}, {"\x1bOM", KEY_ENTER},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bytes + 1);
        EXPECT_EQ(decode_all(r.bytes), std::vector<KeyCode>{r.key});
    }
}

TEST(DecodeKey, SingleBytes) {
    struct Row { const char* bytes; KeyCode key; };
    const Row rows[] = {
        {"\r", KEY_ENTER}, {"\n", KEY_CTRL_ENTER}, {"\t", KEY_TAB}, {"\x7f", KEY_BACKSPACE},
        {"\b", KEY_BACKSPACE}, {"\x03", KEY_CTRL_C}, {"\x04", KEY_CTRL_D}, {"\x1a", 0x2C1A},
        {"a", 0x1E61}, {"A", 0x1E41}, {"1", 0x0231}, {" ", 0x3920}, {"!", 0x0221}, {"~", 0x297E},
        {"\x1c", 0x2B1C}, {"\x1d", 0x1B1D}, {"\x1e", 0x071E}, {"\x1f", 0x0C1F},  // Ctrl-\ ] ^ _
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.bytes[0]));
        EXPECT_EQ(decode_all(r.bytes), std::vector<KeyCode>{r.key});
    }
    EXPECT_TRUE(decode_all(std::string("\0", 1)).empty());
}

TEST(DecodeKey, LoneEscWaitsThenIsEsc) {
    KeyDecode d = decode_key(bytes_of("\x1b"), 1, false, true);
    EXPECT_EQ(d.kind, DECODE_MORE);
    d = decode_key(bytes_of("\x1b"), 1, true, true);
    EXPECT_EQ(d.kind, DECODE_KEY);
    EXPECT_EQ(d.key, KEY_ESC);
    EXPECT_EQ(d.used, 1);
    // Two Escs typed quickly are two Escs; Esc before Enter stays Esc then Enter.
    EXPECT_EQ(decode_all("\x1b\x1b"), (std::vector<KeyCode>{KEY_ESC, KEY_ESC}));
    EXPECT_EQ(decode_all("\x1b\r"), (std::vector<KeyCode>{KEY_ESC, KEY_ENTER}));
    EXPECT_EQ(decode_all("\x1b\x1b[A"), (std::vector<KeyCode>{KEY_ESC, KEY_UP}));
}

TEST(DecodeKey, EscThenLetterIsAlt) {
    EXPECT_EQ(decode_all("\x1bx"), std::vector<KeyCode>{0x2D00});
    EXPECT_EQ(decode_all("\x1bX"), std::vector<KeyCode>{0x2D00});
    EXPECT_EQ(decode_all("\x1b" "a"), std::vector<KeyCode>{0x1E00});
    // Esc O waits, since it starts the SS3 keys; alone it is Alt-O.
    EXPECT_EQ(decode_key(bytes_of("\x1bO"), 2, false, true).kind, DECODE_MORE);
    EXPECT_EQ(decode_all("\x1bO"), std::vector<KeyCode>{0x1800});
    EXPECT_EQ(decode_all("\x1bO\r"), (std::vector<KeyCode>{0x1800, KEY_ENTER}));
}

// A complete sequence that is not in the table goes whole, never as Esc and letters.
TEST(DecodeKey, UnknownSequencesDroppedWhole) {
    const char* const rows[] = {
        "\x1b[1;5A", "\x1b[1;2P", "\x1b[25~", "\x1b[200~", "\x1b[2$", "\x1bOa",
        "\x1b[E",    "\x1b[G",    "\x1bO2P",  "\x1b[99Z",  "\x1b[[Z", "\x1b\x31",  // Esc 1
    };
    for (const char* r : rows) {
        SCOPED_TRACE(r + 1);
        std::string bytes = std::string(r) + "q";
        KeyDecode d = decode_key(bytes_of(bytes), bytes.size(), false, true);
        EXPECT_EQ(d.kind, DECODE_DROP);
        EXPECT_EQ(d.used, static_cast<int>(std::strlen(r)));
        EXPECT_EQ(decode_all(bytes), std::vector<KeyCode>{0x1071});
    }
}

// Sequences arrive in pieces: every split gives the same key, and what follows stays.
TEST(DecodeKey, SplitReads) {
    const std::string sequences[] = {"\x1b[A", "\x1bOP", "\x1b[15~", "\x1b[[C", "\xc3\xa9"};
    const KeyCode expected[] = {KEY_UP, KEY_F1, 0x3F00, 0x3D00, KEY_CHARACTER | 0xE9};
    for (int i = 0; i < 5; ++i) {
        const std::string& s = sequences[i];
        for (std::size_t cut = 1; cut < s.size(); ++cut) {
            SCOPED_TRACE(s.substr(1) + " cut at " + std::to_string(cut));
            EXPECT_EQ(decode_chunks({s.substr(0, cut), s.substr(cut) + "z"}),
                      (std::vector<KeyCode>{expected[i], 0x2C7A}));
        }
    }
    // Cut off when the wait ended: the start of a sequence is never delivered, and the
    // rest that comes later completes it instead of arriving as keys.
    EXPECT_TRUE(decode_all("\x1b[1").empty());
    EXPECT_TRUE(decode_all("\x1b[").empty());
    EXPECT_EQ(decode_key(bytes_of("\x1b[1"), 3, true, true).kind, DECODE_CUT);
    EXPECT_EQ(decode_chunks({"\x1b[1", "5~z"}, true, true), (std::vector<KeyCode>{0x3F00, 0x2C7A}));
    EXPECT_EQ(decode_chunks({"\x1b[12;4", "0Rz"}, true, true), std::vector<KeyCode>{0x2C7A});
    EXPECT_EQ(decode_all("\x1b[A\x1b[B"), (std::vector<KeyCode>{KEY_UP, KEY_DOWN}));
}

// A terminal left in a mouse mode reports clicks: in the X10 form the three bytes after
// Esc [ M may be anything ('!' would open a shell, a blank act as Space), in the SGR form
// the report ends in M or m. Each goes whole, however its bytes are split across reads and
// and however late its rest comes after Esc [, and the key after it stays.
TEST(DecodeKey, MouseReportsDroppedWhole) {
    const std::string reports[] = {
        "\x1b[M !!",           "\x1b[M#\x7f\x1b",  "\x1b[M`\r\x03", std::string("\x1b[M\0\xff\xc3", 6),
        "\x1b[<0;12;5M",       "\x1b[<0;12;5m",    "\x1b[<64;200;100M",
    };
    for (const std::string& r : reports) {
        SCOPED_TRACE(r.substr(1));
        KeyDecode d = decode_key(bytes_of(r + "q"), r.size() + 1, false, false);
        EXPECT_EQ(d.kind, DECODE_DROP);
        EXPECT_EQ(d.used, static_cast<int>(r.size()));
        EXPECT_EQ(decode_all(r + "q"), std::vector<KeyCode>{0x1071});
        EXPECT_EQ(decode_all(r + r + "q", false), std::vector<KeyCode>{0x1071});
        for (std::size_t cut = 1; cut < r.size(); ++cut) {
            SCOPED_TRACE(cut);
            EXPECT_EQ(decode_chunks({r.substr(0, cut), r.substr(cut) + "q"}), std::vector<KeyCode>{0x1071});
            // A lone Esc whose wait ran out is the Esc key; from Esc [ on, the rest may be late.
            if (cut >= 2) {
                EXPECT_EQ(decode_chunks({r.substr(0, cut), r.substr(cut) + "q"}, true, true),
                          std::vector<KeyCode>{0x1071});
            }
        }
    }
}

// In a UTF-8 locale a typed character beyond ASCII arrives marked, as itself, whatever code
// page the text's old files use; one that one cell cannot hold is dropped, and so is a byte
// that starts no character. No character reads as a key of the table.
TEST(DecodeKey, Utf8CharactersArriveMarked) {
    constexpr KeyCode C = KEY_CHARACTER;
    struct Row { const char* bytes; std::vector<KeyCode> keys; };
    const Row rows[] = {
        {"\xc3\xa9", {C | 0xE9}},                // é
        {"\xc4\x80", {C | 0x100}},               // Ā: low bits 0, yet no extended key
        {"\xc4\x90", {C | 0x110}},               // Đ: not Esc's scan code with 0x10
        {"\xc4\x9b\xc4\x8d", {C | 0x11B, C | 0x10D}},  // ě č: no Esc, no Enter
        {"\xe2\x82\xac", {C | 0x20AC}},          // euro sign
        {"\xd0\x9f", {C | 0x41F}},               // Cyrillic capital Pe
        {"\xe2\x96\x91", {C | 0x2591}},          // light shade
        {"\xe2\x98\xba", {C | 0x263A}},          // smiley: a character, not Ctrl-A
        {"\xc2\xa0", {C | 0xA0}},                // no-break space
        {"\xf0\x9d\x90\x80", {C | 0x1D400}},     // bold capital A, beyond the first plane
        {"\xe4\xb8\xad" "a", {C | 0x4E2D, 0x1E61}},  // a CJK ideograph: two cells wide
        {"\xf0\x9f\x98\x80", {C | 0x1F600}},     // an emoji: two cells wide
        {"e\xcc\x81", {0x1265, C | 0x301}},      // a combining mark: a key, joining the e
        {"\xe2\x80\x8b", {C | 0x200B}},          // zero width space: a mark of width zero
        {"\xc2\x85", {}},                       // a C1 control (next line)
        {"\xc2\x9b" "A", {0x1E41}},              // the C1 control sequence introducer
        {"\xff" "a", {0x1E61}},                  // a stray byte goes alone
        {"\xc3" "a", {0x1E61}},                  // a cut character goes alone
        {"\xed\xa0\x80", {}},                   // a surrogate: no character
        {"\xc0\xaf", {}},                       // an overlong slash
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bytes);
        EXPECT_EQ(decode_all(r.bytes), r.keys);
    }
    // A character cut across reads waits for its rest, and once the wait is over goes.
    KeyDecode d = decode_key(bytes_of("\xe2\x82"), 2, false, true);
    EXPECT_EQ(d.kind, DECODE_MORE);
    EXPECT_EQ(decode_chunks({"\xe2", "\x82", "\xac" "z"}), (std::vector<KeyCode>{C | 0x20AC, 0x2C7A}));
    EXPECT_EQ(decode_chunks({"\xf0\x9d", "\x90\x80"}), std::vector<KeyCode>{C | 0x1D400});
    EXPECT_TRUE(decode_all("\xe2\x82").empty());
    // The text's code page plays no part in what a UTF-8 terminal types.
    ForcedCodePage cyrillic{866};
    EXPECT_EQ(decode_all("\xd0\x96\xc3\xa9"), (std::vector<KeyCode>{C | 0x416, C | 0xE9}));
}

// Every character from U+0080 on that the screen shows (in one cell or two), and every mark
// of width zero, is a marked key that gives back the character and no BIOS code; every other
// one gives no key. ASCII keeps its BIOS codes.
TEST(KeyCode, CharactersAreMarkedAndNeverBiosCodes) {
    // The alphabets, marks and symbols one by one, the rest of the planes in steps.
    for (uint32_t ch = 0x80; ch <= 0x110000; ch += ch < 0x3000 ? 1 : 97) {
        KeyCode key = key_for_char(ch);
        if (video_glyph(ch) != ch && unicode_width(ch) != 0) {
            ASSERT_EQ(key, 0u) << std::hex << ch;
            continue;
        }
        ASSERT_TRUE(key_is_character(key)) << std::hex << ch;
        ASSERT_GT(key, 0xFFFFu) << std::hex << ch;
        ASSERT_EQ(key_character(key), ch) << std::hex << ch;
    }
    for (KeyCode key : {KEY_UP, KEY_F12, KEY_ESC, KEY_ENTER, KEY_CTRL_C, key_for_char('a'), key_for_alt_letter('x')}) {
        EXPECT_FALSE(key_is_character(key)) << std::hex << key;
        EXPECT_EQ(key_character(key), key_char(key)) << std::hex << key;
    }
    EXPECT_EQ(key_for_char('a'), 0x1E61u);
    EXPECT_EQ(key_for_char(0x1B), KEY_ESC);
    EXPECT_EQ(key_for_char(0), 0u);
}

// Outside a UTF-8 locale every byte typed is its code page's character, marked, so that it
// goes out again as the byte it was.
TEST(DecodeKey, EightBitLocaleTakesEachByteAsItsPagesCharacter) {
    constexpr KeyCode C = KEY_CHARACTER;
    EXPECT_EQ(decode_all("\xe9", false), std::vector<KeyCode>{C | 0x398});  // Theta on page 437
    EXPECT_EQ(decode_all("\xc9\x80\xa4\xff", false), (std::vector<KeyCode>{C | 0x2554, C | 0xC7, C | 0xF1, C | 0xA0}));
    EXPECT_EQ(decode_all("\xe2\x82\xac", false), (std::vector<KeyCode>{C | 0x393, C | 0xE9, C | 0xBC}));
    {
        ForcedCodePage cyrillic{866};
        EXPECT_EQ(decode_all("\x86\xa0", false), (std::vector<KeyCode>{C | 0x416, C | 0x430}));
    }
    {
        ForcedCodePage greek{737};  // a byte that page 737 leaves undefined stands for a C1 control
        for (int byte = 0x80; byte < 0x100; ++byte) {
            uint32_t ch = code_page_unicode(code_page_by_number(737), uint8_t(byte));
            std::vector<KeyCode> keys = decode_all(std::string(1, char(byte)), false);
            if (ch >= 0x80 && ch < 0xA0) {
                EXPECT_TRUE(keys.empty()) << byte;
            } else {
                EXPECT_EQ(keys, std::vector<KeyCode>{C | ch}) << byte;
            }
        }
    }
}

TEST(DecodeKey, CursorPositionReport) {
    KeyDecode d = decode_key(bytes_of("\x1b[12;40Rx"), 9, false, true);
    EXPECT_EQ(d.kind, DECODE_REPORT);
    EXPECT_EQ(d.used, 8);
    EXPECT_EQ(d.row, 12);
    EXPECT_EQ(d.col, 40);
    // Malformed reports are still the answer, with no position: no column, a zero, a
    // parameter too long, a third number, nothing at all.
    for (const char* s : {"\x1b[12R", "\x1b[;5R", "\x1b[0;0R", "\x1b[3;0R", "\x1b[123456;1R", "\x1b[1;R",
                          "\x1b[1;2;3R", "\x1b[R"}) {
        SCOPED_TRACE(s + 1);
        KeyDecode bad = decode_key(bytes_of(s), std::strlen(s), false, true);
        EXPECT_EQ(bad.kind, DECODE_REPORT);
        EXPECT_EQ(bad.used, static_cast<int>(std::strlen(s)));
        EXPECT_EQ(bad.row, 0);
        EXPECT_EQ(bad.col, 0);
    }
    // Not reports: a letter or a private marker inside.
    for (const char* s : {"\x1b[1a;2R", "\x1b[?1;2R"}) {
        SCOPED_TRACE(s + 1);
        EXPECT_EQ(decode_key(bytes_of(s), std::strlen(s), false, true).kind, DECODE_DROP);
    }
}

// The terminal's answers to a private mode request are taken whole, in one piece or cut,
// and never give keys; rxvt's shifted keys, which end in '$', still go alone.
TEST(DecodeKey, ModeReportsConsumedWhole) {
    struct Row { const char* bytes; int16_t mode; int16_t setting; };
    const Row rows[] = {
        {"\x1b[?1049;2$y", 1049, 2}, {"\x1b[?1049;1$y", 1049, 1}, {"\x1b[?1049;0$y", 1049, 0},
        {"\x1b[?25;4$y", 25, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bytes + 1);
        std::string bytes = std::string(r.bytes) + "q";
        KeyDecode d = decode_key(bytes_of(bytes), bytes.size(), false, true);
        EXPECT_EQ(d.kind, DECODE_MODE);
        EXPECT_EQ(d.used, static_cast<int>(std::strlen(r.bytes)));
        EXPECT_EQ(d.mode, r.mode);
        EXPECT_EQ(d.setting, r.setting);
        EXPECT_EQ(decode_all(bytes), std::vector<KeyCode>{0x1071});
        std::string s = r.bytes;
        for (std::size_t cut = 1; cut < s.size(); ++cut) {
            SCOPED_TRACE(cut);
            EXPECT_EQ(decode_chunks({s.substr(0, cut), s.substr(cut) + "q"}), std::vector<KeyCode>{0x1071});
        }
    }
    // Other sequences starting with '?' go whole too, up to their final byte.
    for (const char* s : {"\x1b[?1049$y", "\x1b[?1;2;3$y", "\x1b[?12345;2$y", "\x1b[?1049;2$p", "\x1b[?A"}) {
        SCOPED_TRACE(s + 1);
        std::string bytes = std::string(s) + "q";
        KeyDecode d = decode_key(bytes_of(bytes), bytes.size(), false, true);
        EXPECT_EQ(d.kind, DECODE_DROP);
        EXPECT_EQ(d.used, static_cast<int>(std::strlen(s)));
        EXPECT_EQ(decode_all(bytes), std::vector<KeyCode>{0x1071});
    }
    EXPECT_TRUE(decode_all("\x1b[?1049;2$").empty());  // cut off when the wait ended
    for (const char* s : {"\x1b[2$", "\x1b[3$", "\x1b[5$", "\x1b[6$", "\x1b[7$", "\x1b[8$"}) {
        SCOPED_TRACE(s + 1);
        EXPECT_EQ(decode_key(bytes_of(s), std::strlen(s), false, true).used, 4);
        EXPECT_EQ(decode_all(std::string(s) + "y"), std::vector<KeyCode>{0x1579});
    }
}

// The terminal's strings (DCS, OSC, APC, PM, SOS: its answers and reports, such as the version
// asked for with Esc [ > q) go whole up to ST or BEL, however long and however split, and
// the key after them stays; the decoder holds no more than KEY_SEQUENCE_LIMIT of their bytes.
TEST(DecodeKey, TerminalStringsConsumedWhole) {
    const std::string long_title = "\x1b]0;" + std::string(500, 'x') + "\x07";
    const std::string answers[] = {
        "\x1bP>|tmux 3.3a\x1b\\",                       // the version, DCS ... ST
        "\x1bP1$r0;1m\x1b\\",                           // a setting asked for (DECRQSS)
        "\x1b]11;rgb:0000/0000/0000\x07",                 // the background colour, OSC ... BEL
        "\x1b]10;rgb:ffff/ffff/ffff\x1b\\",             // OSC ... ST
        "\x1b_Gi=1;OK\x1b\\",                           // an image protocol's APC answer
        "\x1b^private\x1b\\",  "\x1bXstart of string\x1b\\",  // PM, SOS
        "\x1bP\x1b\\",  "\x1b]\x07",                      // empty strings
        "\x1bP+r544e=787465726d\x1b\\",                 // a terminfo capability (XTGETTCAP)
        "\x1b]52;c;" + std::string(300, 'A') + "\x1b\\",  // a clipboard report, many pieces long
        long_title,
        "\x1b]0;caf\xc3\xa9 \xe2\x82\xac\x07",            // characters beyond ASCII inside
        "\x1b]0;[A OP 1;5A\x07",                            // the bytes of keys inside
    };
    for (const std::string& a : answers) {
        SCOPED_TRACE(a.substr(1, 40));
        EXPECT_EQ(decode_all(a + "q"), std::vector<KeyCode>{0x1071});
        EXPECT_EQ(decode_all(a + a + "\x1b[A"), std::vector<KeyCode>{KEY_UP});
        for (std::size_t cut = 1; cut < a.size(); cut += a.size() > 64 ? 37u : 1u) {
            SCOPED_TRACE(cut);
            EXPECT_EQ(decode_chunks({a.substr(0, cut), a.substr(cut) + "q"}), std::vector<KeyCode>{0x1071});
            // The rest arriving after the wait, from the first byte of the string on (an empty
            // string's Esc alone after the wait is a key typed after Alt-P).
            if (cut >= 3 && a[2] != '\x1b') {
                EXPECT_EQ(decode_chunks({a.substr(0, cut), a.substr(cut) + "q"}, true, true),
                          std::vector<KeyCode>{0x1071});
            }
        }
    }
    // A short one goes in one piece; a long one in pieces of the limit, the decoder telling
    // that the rest is the string's.
    std::string tmux = "\x1bP>|tmux 3.3a\x1b\\q";
    KeyDecode d = decode_key(bytes_of(tmux), tmux.size(), false, true);
    EXPECT_EQ(d.kind, DECODE_DROP);
    EXPECT_EQ(d.used, static_cast<int>(tmux.size() - 1));
    KeyDecoder decoder;
    std::size_t at = 0;
    for (;;) {
        d = decode_key(&decoder, bytes_of(long_title) + at, long_title.size() - at, false, true);
        ASSERT_LE(d.used, KEY_SEQUENCE_LIMIT);
        at += static_cast<std::size_t>(d.used);
        if (d.kind != DECODE_STRING) break;
        EXPECT_TRUE(decoder.in_string);
    }
    EXPECT_EQ(d.kind, DECODE_DROP);
    EXPECT_EQ(at, long_title.size());
    EXPECT_FALSE(decoder.in_string);
    // Cut short when the wait ended: the rest is on its way and is no key.
    EXPECT_EQ(decode_key(bytes_of("\x1bP>|tm"), 6, true, true).kind, DECODE_CUT);
    EXPECT_TRUE(decode_all("\x1b]11;rgb:00").empty());
}

// A string ends where a byte that is no part of one comes: a control character or an Esc
// that begins no ST is decoded as itself, so that a string whose end never comes swallows no
// Enter, Esc or cursor key. Esc P and Esc X typed alone stay Alt-P and Alt-X.
TEST(DecodeKey, StringsEndAtBytesOfNoString) {
    struct Row { std::string bytes; std::vector<KeyCode> keys; };
    const std::string endless = "\x1b]0;" + std::string(100, 'y');
    const Row rows[] = {
        {"\x1bP", {0x1900}},                               // Alt-P
        {"\x1bX", {0x2D00}},                               // Alt-X
        {"\x1b]", {}}, {"\x1b_", {}}, {"\x1b^", {}},         // Alt with punctuation: no key
        {"\x1bP\r", {0x1900, KEY_ENTER}},                  // Alt-P, Enter
        {"\x1bX\x1b[A", {0x2D00, KEY_UP}},                 // Alt-X, Up
        {"\x1b]\x1b", {KEY_ESC}},                          // Alt-], Esc
        {"\x1bP\x1b", {0x1900, KEY_ESC}},
        {"\x1bPabc\r", {KEY_ENTER}},                       // a broken string, then Enter
        {"\x1b]abc\x1b[B", {KEY_DOWN}},
        {"\x1b]abc\x1b\x1b", {KEY_ESC, KEY_ESC}},
        {"\x1b]abc\x7fz", {KEY_BACKSPACE, 0x2C7A}},
        {endless + "\r", {KEY_ENTER}},
        {endless + "\x1bx", {0x2D00}},
        {endless + "\x03", {KEY_CTRL_C}},
        {endless, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bytes.substr(1, 20));
        EXPECT_EQ(decode_all(r.bytes), r.keys);
        if (r.bytes.size() > 3) {
            EXPECT_EQ(decode_chunks({r.bytes.substr(0, 3), r.bytes.substr(3)}), r.keys);
        }
    }
    // Esc P waits, since a string may follow; typed alone it is the key when the wait is over.
    EXPECT_EQ(decode_key(bytes_of("\x1bP"), 2, false, true).kind, DECODE_MORE);
    // A string's pieces are no key even where its Esc and \\ come apart.
    EXPECT_EQ(decode_chunks({endless + "\x1b", "\\q"}, true, true), std::vector<KeyCode>{0x1071});
}

TEST(DecodeKey, OverlongSequenceDroppedInPieces) {
    std::string bytes = "\x1b[" + std::string(60, '1');
    KeyDecode d = decode_key(bytes_of(bytes), bytes.size(), false, true);
    EXPECT_EQ(d.kind, DECODE_DROP);
    EXPECT_EQ(d.used, KEY_SEQUENCE_LIMIT);
}

// What the decoder waits for once it asks for more: the rest of a UTF-8 character up to a
// second, an Esc, a sequence or a string's piece the Esc wait; outside UTF-8 no byte waits for
// a character's rest.
TEST(DecodeKey, WaitForTheRest) {
    struct Row { const char* bytes; bool utf8; bool in_string; int ms; };
    const Row rows[] = {
        {"\xc3", true, false, UTF8_REST_WAIT_MS},    {"\xe2\x82", true, false, UTF8_REST_WAIT_MS},
        {"\xf0\x9d\x90", true, false, UTF8_REST_WAIT_MS}, {"\x1b", true, false, 40},
        {"\x1b[1", true, false, 40},             {"\x1bP>|", true, false, 40},
        {"\xc3", true, true, 40},                {"\x1b", false, false, 40},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bytes);
        KeyDecoder decoder;
        decoder.in_string = r.in_string;
        std::size_t n = std::strlen(r.bytes);
        EXPECT_EQ(decode_key(&decoder, bytes_of(r.bytes), n, false, r.utf8).kind, DECODE_MORE);
        EXPECT_EQ(decode_wait_ms(&decoder, bytes_of(r.bytes), n, r.utf8, 40), r.ms);
    }
}

TEST(EscapeDelay, FromEnvironmentValue) {
    struct Row { const char* value; int ms; };
    const Row rows[] = {{nullptr, 25}, {"", 25}, {"100", 100}, {"0", 0}, {"10000", 10000},
                        {"10001", 25}, {"-5", 25}, {"12ms", 25}, {"999999999999", 25}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value ? r.value : "(unset)");
        EXPECT_EQ(escape_delay_ms(r.value), r.ms);
    }
}
