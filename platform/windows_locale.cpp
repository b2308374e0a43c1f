// Windows speaks UTF-16 at its calls, which the text routines reach from UTF-8: so the
// outside's text is UTF-8 here, whatever the console's code pages.
#include "platform/locale_text.h"

bool locale_utf8_from_environment() { return true; }
