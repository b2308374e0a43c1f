// The keyboard dialogue of an open menu.
#pragma once
#include <cstdint>

#include "records/menu.h"

// 0 for Esc (and a menu without selectable entries), -1 for Ctrl-C or Ctrl-D, otherwise the
// non-zero result of the entry that ended the menu.
int16_t run_menu(Menu* menu);
