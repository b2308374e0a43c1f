// Decoding the bytes a terminal sends for its keys into the keyboard service's key codes.
// Pure: the terminal console feeds it what it has read and waits when it asks for more.
#pragma once
#include <cstddef>
#include <cstdint>

#include "console/keys.h"

enum KeyDecodeKind {
    DECODE_MORE = 0,  // the bytes may be the start of a longer sequence: wait for more
    DECODE_KEY,       // `used` bytes give `key`
    DECODE_DROP,      // `used` bytes give no key (an unknown sequence, a control glyph)
    DECODE_REPORT,    // `used` bytes are a cursor position report: `row`, `col`, 1-based;
                      // both 0 for a malformed one, which is still the report
    DECODE_MODE,      // `used` bytes answer a private mode request: `mode`, its `setting`
    DECODE_CUT,       // the bytes begin a control sequence that the wait cut short: they
                      // give no key, and the bytes still to come complete it
};

struct KeyDecode {
    KeyDecodeKind kind;
    int used;
    KeyCode key;
    int16_t row;
    int16_t col;
    int16_t mode;     // Esc [ ? mode ; setting $ y: 1 set, 2 reset, 0 not known to the terminal
    int16_t setting;
};

// The longest escape sequence taken whole; a longer one is dropped in pieces of this size.
constexpr int KEY_SEQUENCE_LIMIT = 32;

// Decodes the key at the start of the n pending bytes (n > 0). `waited` tells that the wait
// for further bytes is over: a lone Esc is then the Esc key, Esc O the Alt-O key, a cut
// UTF-8 character is dropped, a cut Esc [ sequence is DECODE_CUT (a terminal's report or
// answer split across reads: the rest is on its way and must not arrive as keys), and the
// result is never DECODE_MORE. Mouse reports are dropped whole: Esc [ M and the three bytes
// after it, whatever they are, and Esc [ < ... M or m.
// With utf8, bytes from 0x80 on form UTF-8 characters, and a character arrives as that
// character marked (key_for_char); one that one cell cannot hold, a control among them, is
// dropped, and so is a byte that starts no character. Otherwise each byte from 0x80 on is
// its code page's character (text_code_page), marked, so that it goes out again as the same
// byte. A control sequence whose
// parameters start with '?' (a terminal's answer, never a key) is taken whole up to its
// final byte and gives no key.
KeyDecode decode_key(const uint8_t* bytes, std::size_t n, bool waited, bool utf8);

// The Esc wait in milliseconds from the value of ESCDELAY (nullptr when unset): its
// decimal value from 0 to 10000, otherwise 25.
int escape_delay_ms(const char* escdelay);
