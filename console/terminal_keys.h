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
    DECODE_STRING,    // `used` bytes begin or go on with a terminal's string whose end has
                      // not come yet: no key, and the bytes after them belong to it up to
                      // its end (the decoder's state says so)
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

// The longest escape sequence taken whole; a longer one is dropped in pieces of this size,
// and a terminal's string passes in pieces of at most this size.
constexpr int KEY_SEQUENCE_LIMIT = 32;
// How long the rest of a UTF-8 character is waited for once its lead byte came: a lead byte
// is never a key by itself, so a slow link must not cut a typed letter in two.
constexpr int UTF8_REST_WAIT_MS = 1000;

// What the decoder knows between two decodes: that the bytes to come are the rest of a
// terminal's string (DCS Esc P, OSC Esc ], APC Esc _, PM Esc ^, SOS Esc X) whose end has not
// come yet. A string of any length is consumed in pieces, so no more than
// KEY_SEQUENCE_LIMIT of its bytes are ever held.
struct KeyDecoder {
    bool in_string = false;
};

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
//
// The terminal's strings (its answers and reports: DCS, OSC, APC, PM, SOS) are consumed whole
// up to their end, ST (Esc \) or BEL, and give no key; one that goes on past
// KEY_SEQUENCE_LIMIT bytes gives DECODE_STRING, and the decoder's state holds that the bytes
// after it are still the string's. A control character other than BEL and Esc, or an Esc
// that begins no ST, is no part of a string: it ends the string there and is decoded as
// itself, so that a string whose end never comes cannot swallow Enter, Esc or the cursor
// keys. Esc P and Esc X alone when the wait is over are the keys Alt-P and Alt-X (typed,
// they come alone), the other introducers alone are dropped as Alt with a punctuation key.
KeyDecode decode_key(KeyDecoder* decoder, const uint8_t* bytes, std::size_t n, bool waited, bool utf8);
// The same from a decoder outside any string: for bytes that start afresh.
KeyDecode decode_key(const uint8_t* bytes, std::size_t n, bool waited, bool utf8);

// How long to wait for more bytes once decode_key asked for them (DECODE_MORE): the rest of
// a UTF-8 character up to UTF8_REST_WAIT_MS, everything else (an Esc, a sequence, a string's
// piece) the Esc wait.
int decode_wait_ms(const KeyDecoder* decoder, const uint8_t* bytes, std::size_t n, bool utf8,
                   int escape_delay);

// Decodes a whole text of terminal bytes, after which nothing more comes (the waits are over
// at its end), handing each result and the bytes it used to on_decode in order.
template <class OnDecode>
void decode_key_text(const uint8_t* bytes, std::size_t n, bool utf8, OnDecode on_decode) {
    KeyDecoder decoder;
    while (n > 0) {
        KeyDecode d = decode_key(&decoder, bytes, n, true, utf8);
        std::size_t used = static_cast<std::size_t>(d.used);
        if (used == 0 || used > n) used = n;  // never stalls
        on_decode(d, bytes, used);
        bytes += used;
        n -= used;
    }
}

// The Esc wait in milliseconds from the value of ESCDELAY (nullptr when unset): its
// decimal value from 0 to 10000, otherwise 25.
int escape_delay_ms(const char* escdelay);
