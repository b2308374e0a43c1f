// A menu's window: its frame, title and entries over the saved screen.
#pragma once
#include <cstdint>

struct Menu;

// Saves the area on the first call, hides the cursor, draws frame, title and entries, and
// puts the saved cursor back. 0, or -1 when the save buffer cannot be had (nothing drawn).
int16_t open_window(Menu* menu);
// Restores the saved area and the cursor; 0.
int16_t close_window(Menu* menu);
