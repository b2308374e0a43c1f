// Text at the edges: inside, text is UTF-8, one character a cell; outside, the system speaks
// its locale. Where text crosses, it goes through here. In a UTF-8 locale, text that is
// valid UTF-8 comes in as it is and goes out as it is; other text holds the bytes of a DOS
// code page (text_code_page) and comes in as that page's characters. In any other locale
// every byte from 128 comes in as its code page's character and goes out as that byte
// again, so a text reaches the system with exactly the bytes it came with.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "text/code_pages.h"

// Whether the locale named by the environment is a UTF-8 one: by its name (LC_ALL, else
// LC_CTYPE, else LANG), else by the C library's word for the locale's codeset.
bool locale_utf8_from_environment();
// Whether the locale named by the environment is a UTF-8 one, from its name: the first
// set and non-empty one of LC_ALL, LC_CTYPE and LANG (nullptr when unset), whose codeset,
// after the '.', is UTF-8 or utf8 in any letter case.
bool locale_name_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang);
// The number of the DOS code page that the system's own settings name for old text: 437 on
// POSIX, the console's OEM code page on Windows.
int16_t locale_default_code_page();
// The decision every crossing and the terminal's glyphs follow: the environment's, taken
// once, unless forced.
bool locale_is_utf8();
// Forces the decision (1 UTF-8, 0 not), or with -1 lets the environment decide afresh.
void locale_force_utf8(int utf8);

// The DOS code page of text that comes in as bytes rather than UTF-8: the page that
// MENURUN_CODEPAGE names, else the system's (locale_default_code_page), else code page 437.
// Taken from the environment once, unless forced.
const CodePage* text_code_page();
// Forces the page, or with nullptr lets the environment decide afresh.
void text_force_code_page(const CodePage* page);

// Whether a NUL-ended text from outside must be decoded to be text inside: it holds a byte
// from 128, and the locale is not UTF-8 or the text is not valid UTF-8.
bool text_needs_decoding(const char* text);
// The length in bytes of the inside form of a NUL-ended text from outside, uncut.
std::size_t text_from_locale_length(const char* text);
// Coming in (a data file line, an environment value, the section named on the command
// line): turns the NUL-ended text in place, in a buffer of size bytes, into text inside:
// each byte from 128 becomes its code page's character when text_needs_decoding, and the
// result is cut to size - 1 bytes, never inside a character. Bytes below 128 never change.
// True when the text was decoded.
bool text_from_locale(char* text, std::size_t size);
// The same decoding whatever the text is: each byte from 128 becomes its code page's
// character (a data file read as an old one decodes every line so). True when the text was
// not empty.
bool text_from_code_page(char* text, std::size_t size);

// Going out (a command line, a path, the redirected dump): the locale form of n bytes of
// text inside. In a UTF-8 locale that is the text itself. In any other locale each
// character from U+0080 becomes its code page's byte (one the page lacks keeps its UTF-8
// bytes); bytes below 128 never change.
struct LocaleText {
    const char* text;  // what to hand out: the original as given, or the NUL-ended copy;
                       // nullptr when the copy could not be allocated
    std::size_t length;
    std::unique_ptr<char[]> copy;  // the converted form, when one was needed
};
LocaleText text_to_locale(const char* text, std::size_t n);
