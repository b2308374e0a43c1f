// menurun-tool check's lint rules: the mistakes that a run passes over in silence, found by
// watching the readers as they read a section and by looking at its lines as the file holds
// them.
#pragma once
#include <cstdint>
#include <string>

#include "records/menu.h"
#include "script/script.h"
#include "tools/check_state.h"

namespace checking {

// The word at p up to its first blank.
std::string token_at(const char* p);

// A name as the word scanner compares it: two characters match when their folds agree.
std::string name_key(const std::string& name);

// A line whose first word is no keyword is passed over in silence; when that word is a
// keyword of the tables but for a slip of at most two edits (and is long enough for that
// to mean something), the author most likely meant the keyword.
void suggest_keyword(const char* p, const char* const* tables[], int table_count);

// Words anywhere on the line that set a variable: the name after set, getchar or getstring.
void note_assignments(char* p);

// Counts an action word of the item line being read.
void watch_item_action(int16_t);

// Each line of a menu's body, once the parser has read it into the records.
void watch_menu_line(int16_t entry, const Menu* menu, char* words);

// Each line that the loader stores, as it stores it.
void watch_script_line(int16_t command, char* line);

// The gotos of the loaded script, each looked up as the run's goto looks it up.
void check_jumps(Script* script);

// The checks that look at a section's lines as the file holds them: the header's quotes, and
// the characters that the screen cannot show, on every line but a menu's comments.
void check_section_lines(const Section& section);

// The layout traps of a menu that was read whole (its entries where a run places them): a
// window, box or entry outside the 80 x 25 screen, a title wider than its window. The
// entries' lines are those that the menu's watch noted.
void check_layout(const Menu* menu, long header_line);

}  // namespace checking
