// The two dumps of a menu.
#pragma once

struct Menu;

// Prints the menu and its entries on standard output.
void dump_menu(Menu* menu);
// Shows one message window per entry.
void dump_items(Menu* menu);
