// How the terminal is drawn, from its environment: the colours, UTF-8 or the ASCII
// stand-ins, and the Linux console's own cursor shapes, read from COLORTERM, NO_COLOR, TERM
// and the locale.
#pragma once

enum ColorMode {
    COLOR_ANSI = 0,  // the 16 ANSI colours (30-37, 90-97, 40-47)
    COLOR_TRUE = 1,  // the exact VGA colours as 24-bit SGR
    COLOR_NONE = 2,  // monochrome: reverse video, bold for intensity
};

struct OutputStyle {
    ColorMode color;
    bool utf8;           // glyphs as UTF-8; otherwise the ASCII stand-ins
    bool linux_console;  // cursor shapes in the Linux console's form, which has no DECSCUSR
};

// The style for the environment's COLORTERM, NO_COLOR and TERM values (nullptr when unset)
// and the locale: NO_COLOR set and not empty, or a TERM without colour, gives monochrome,
// COLORTERM truecolor or 24bit the VGA colours.
OutputStyle output_style_for(const char* colorterm, const char* no_color, const char* term,
                             bool utf8_locale);

// Whether TERM names a terminal without colour: vt52, vt100, vt102, vt220 and vt320, alone
// or with a variant after '-' (vt100-am, vt220-8), and every name ending in -m or -mono.
bool term_is_monochrome(const char* term);

// Whether TERM names the Linux console ("linux" or one of its "linux-..." variants).
bool term_is_linux_console(const char* term);
