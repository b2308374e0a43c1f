// What an entry does when it is chosen.
#pragma once
#include <cstdint>

#include "records/menu.h"

// Runs the entry's execute, menu and script actions in that order and returns its result.
int16_t activate_item(Menu* menu, MenuItem* item);
