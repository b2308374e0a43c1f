// Letters and their case from the table generated from utf8proc (the Windows build has no
// Unicode library of its own), so that both programs fold alike.
#include "text/letter_case.h"

bool unicode_letter(uint32_t ch) { return unicode_letter_from_table(ch); }

uint32_t unicode_upper(uint32_t ch) { return unicode_letter(ch) ? unicode_upper_from_table(ch) : ch; }

uint32_t unicode_lower(uint32_t ch) { return unicode_letter(ch) ? unicode_lower_from_table(ch) : ch; }
