// Windows speaks UTF-16 at its calls, which the text routines reach from UTF-8: so the
// outside's text is UTF-8 here, whatever the console's code pages.
#include "text/locale_text.h"

bool locale_utf8_from_environment() { return true; }

#include <windows.h>

// The console's OEM code page: 437 in the US, 850 in Western Europe, 866 in Russia.
int16_t locale_default_code_page() {
    unsigned page = GetOEMCP();
    return page < 10000 ? static_cast<int16_t>(page) : int16_t{437};
}
