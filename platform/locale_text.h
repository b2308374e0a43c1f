// Text at the edges: inside, text is a DOS code page's bytes (text_code_page), one byte a
// cell; outside, the system speaks its locale. Where text crosses, it goes through here, and only when the locale is
// UTF-8; in any other locale every byte passes as it is. Nothing is lost either way: a text
// that would not come back exactly stays as it was.
#pragma once
#include <cstddef>
#include <memory>

#include "platform/code_pages.h"

// Whether the locale named by the environment is a UTF-8 one: by its name (LC_ALL, else
// LC_CTYPE, else LANG), else by the C library's word for the locale's codeset.
bool locale_utf8_from_environment();
// The decision every crossing and the terminal's glyphs follow: the environment's, taken
// once, unless forced.
bool locale_is_utf8();
// Forces the decision (1 UTF-8, 0 not), or with -1 lets the environment decide afresh.
void locale_force_utf8(int utf8);

// The DOS code page of the text inside: code page 437 unless MENURUN_CODEPAGE names another
// of DOS's pages, so that an old data file shows as it did in its country. Taken from the
// environment once, unless forced; every crossing, the keys and the cells follow it.
const CodePage* text_code_page();
// Forces the page, or with nullptr lets the environment decide afresh.
void text_force_code_page(const CodePage* page);
// Writes the UTF-8 form of the character that a byte of the text inside stands for into out
// (room for 3 bytes, no NUL); returns the number of bytes written.
int text_byte_utf8(uint8_t byte, char* out);

// Coming in (a data file line, an environment value, the section named on the command
// line): converts the NUL-ended text in place from UTF-8 to the text's code page when the locale is
// UTF-8 and the text is valid UTF-8, holds a multibyte character, every one of them has a
// code other than 0, 9, 10 and 13, and the result would not read as UTF-8 again (it would
// then go out changed). Any other text is left byte for byte. True when it was converted.
bool text_from_locale(char* text);

// Whether a line is kept as bytes because it holds a character the screen cannot show: it
// is valid UTF-8 with a multibyte character that has no code in the text's code page (or only 0, 9,
// 10 or 13). Such a line shows garbled but hands its bytes to commands exactly. This is a
// property of the text alone, whatever the locale, so that an author's check can name it.
bool text_kept_unshowable(const char* text);

// Going out (a command line, a path, the redirected dump): the locale form of n bytes of
// text. A text holding a byte from 128 that is not valid UTF-8 as a whole has each such byte
// replaced by the UTF-8 form of its glyph; any other text (plain ASCII, UTF-8 already, or
// every text when the locale is not UTF-8) goes out unchanged. Bytes below 128 never change.
struct LocaleText {
    const char* text;  // what to hand out: the original as given, or the NUL-ended copy;
                       // nullptr when the copy could not be allocated
    std::size_t length;
    std::unique_ptr<char[]> copy;  // the converted form, when one was needed
};
LocaleText text_to_locale(const char* text, std::size_t n);
