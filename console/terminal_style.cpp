// How the terminal is drawn, from its environment.
#include "console/terminal_style.h"

#include <cstddef>
#include <cstring>

// Derives the drawing style purely from the strings passed in, reading no environment and keeping
// no state. The colour starts at COLOR_ANSI, COLORTERM may raise it, and the monochrome test comes
// last so that it wins: truecolor with vt100 ends as COLOR_NONE. linux_console stays false here;
// term_is_linux_console answers that separately.
OutputStyle output_style_for(const char* colorterm, const char* no_color, const char* term,
                             bool utf8_locale) {
    OutputStyle style = {COLOR_ANSI, utf8_locale, false};
    if (colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0))
        style.color = COLOR_TRUE;
    if ((no_color && *no_color) || term_is_monochrome(term)) style.color = COLOR_NONE;
    return style;
}

bool term_is_monochrome(const char* term) {
    if (term == nullptr) return false;
    static const char* const without_colour[] = {"vt52", "vt100", "vt102", "vt220", "vt320"};
    for (const char* name : without_colour) {
        std::size_t length = std::strlen(name);
        // The character after the prefix decides: vt100-am matches, vt1000 does not.
        if (std::strncmp(term, name, length) == 0 && (term[length] == '\0' || term[length] == '-')) return true;
    }
    // The length checks keep the suffix pointer inside the string.
    std::size_t length = std::strlen(term);
    // the terminfo convention for a monochrome variant: xterm-mono, sun-m
    return (length > 2 && std::strcmp(term + length - 2, "-m") == 0) ||
           (length > 5 && std::strcmp(term + length - 5, "-mono") == 0);
}

bool term_is_linux_console(const char* term) {
    return term && (std::strcmp(term, "linux") == 0 || std::strncmp(term, "linux-", 6) == 0);
}
