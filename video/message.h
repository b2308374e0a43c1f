// The message window: its text in a frame at row 10, column 10, until a key is pressed. A
// text of up to 62 characters stands on one row; a longer one is folded at blanks into rows
// of at most 62, at most 13 of them, so that the window stays within the screen.
#pragma once

// Shows text, waits for a key (taken and discarded) and restores the cells and the cursor.
// Without memory for the saved cells the text goes to standard error unchanged.
void show_message(const char* text);
// Formats into a 512-byte buffer (a longer line is cut), blanks tabs and newlines, shows it.
void show_messagef(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Replaces every newline and tab in text by a blank, in place.
void blank_controls(char* text);

