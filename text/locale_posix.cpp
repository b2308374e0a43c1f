// Whether the POSIX locale of the environment is a UTF-8 one.
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#ifdef __APPLE__
#include <xlocale.h>
#endif

#include <cstdlib>

#include "text/locale_text.h"

bool locale_utf8_from_environment() {
    if (locale_name_is_utf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"))) return true;
    // A locale whose name does not say it: the C library's own word, where it can tell (a
    // static program may not).
    locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return false;
    const char* codeset = nl_langinfo_l(CODESET, locale);
    bool utf8 = codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
    freelocale(locale);
    return utf8;
}


int16_t locale_default_code_page() { return 437; }
