// The menu section parser.
#include "menu/parser.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

#include "base/memory.h"
#include "console/keys.h"
#include "datafile/reader.h"
#include "lex/words.h"
#include "program/observers.h"
#include "text/cell_width.h"
#include "text/utf8.h"
#include "vars/commands.h"
#include "video/message.h"

// The keyword tables of ENTRY_WORD_LIST and ITEM_ACTION_LIST (parser.h); each keyword stands
// at its enumerator.
#define LIST_WORD(id, word, value) word,
constexpr const char* const entry_words[] = {ENTRY_WORD_LIST(LIST_WORD) ""};
#define ENTRY_WORD_AT(id, word, handler) &&std::string_view(entry_words[id]) == word
static_assert(true ENTRY_WORD_LIST(ENTRY_WORD_AT) && std::string_view(entry_words[ENTRY_WORD_COUNT]).empty());
#undef ENTRY_WORD_AT
constexpr const char* const item_actions[] = {ITEM_ACTION_LIST(LIST_WORD) ""};
#define ITEM_ACTION_AT(id, word, flag) &&std::string_view(item_actions[id]) == word
static_assert(true ITEM_ACTION_LIST(ITEM_ACTION_AT) && std::string_view(item_actions[ITEM_ACTION_COUNT]).empty());
#undef ITEM_ACTION_AT
#undef LIST_WORD

const char* const color_words[] = {
    "black", "blue",   "green",   "cyan",    "red",   "magenta",   "brown",  "white",
    "gray",  "ltblue", "ltgreen", "ltcyan",  "ltred", "ltmagenta", "yellow", "btwhite",
    "",
};

namespace {

constexpr uint8_t DEFAULT_MENU_ATTR = 0x07;  // white on black
constexpr uint8_t BORDER_NONE = 1;
// The column and row bytes go no further; a larger menu would draw the same cells again.
constexpr int16_t MENU_SIZE_LIMIT = 255;
// The most entries a menu keeps: its count is an int16_t.
constexpr int16_t MENU_ENTRY_LIMIT = INT16_MAX;

const char* const border_words[] = {"none", "type1", "type2", ""};

// A new heap string holding the word or quoted content at *p (a word must be there), and
// *p moved past it; nullptr, with *p left alone, when memory runs out.
std::unique_ptr<char[]> copy_new_word(char** p) {
    std::unique_ptr<char[]> text = alloc_text(static_cast<std::size_t>(word_length(*p)) + 2);
    if (text) *p = copy_word(text.get(), *p);
    return text;
}

// The number pair of an at, dims or length word into a and b. A repeated word replaces the
// earlier pair: both fields are cleared before parse_pair reads its digits onto them.
char* read_pair(char* p, int16_t* a, int16_t* b) {
    *a = 0;
    *b = 0;
    return parse_pair(p, a, b);
}

// F1 to F9 (either case) as a key code, scan code in the high byte; 0 for any other word.
// Only the first two characters are looked at.
uint16_t function_key_code(const char* p) {
    if ((p[0] != 'F' && p[0] != 'f') || p[1] < '1' || p[1] > '9') return 0;
    return static_cast<uint16_t>(KEY_F1 + (KeyCode(p[1] - '1') << 8));  // F1 to F9 follow each other
}

// The colour word at p ORed into *attr, as a background (shifted into bits 4-7) or a text
// colour; 1 when the word is a colour.
int16_t or_color(const char* p, uint8_t* attr, bool background) {
    int16_t color = lookup_word(p, color_words);
    if (color < 0) return 0;
    *attr = static_cast<uint8_t>(*attr | (background ? color << 4 : color));
    return 1;
}

// Decorations drawn in their own attribute take the menu's when their line set none.
void inherit_attr(const Menu* menu, MenuItem* item) {
    if (item->attr == 0) item->attr = menu->attr;
}

// Entry line handlers: p is the position after the keyword and its blanks; 0, or -1 when
// the entry cannot be allocated (the section is then abandoned).
using EntryHandler = int16_t (*)(Menu* menu, char* p);

int16_t entry_hotkey(Menu* menu, char* p) {
    if (!append_item(menu)) return -1;
    std::unique_ptr<MenuHotkey> binding = alloc_record<MenuHotkey>();
    if (!binding) {
        show_message("error: no memory for hotkey");
        return 0;
    }
    uint16_t key = function_key_code(p);
    if (key == 0) {
        show_message("error: expected 'F[1-9]' for hotkey");
        return 0;
    }
    binding->key = key;
    copy_token_n(binding->menu_name, sizeof binding->menu_name, next_word(p));
    binding->next = std::move(menu->hotkeys);
    menu->hotkeys = std::move(binding);
    return 0;
}

int16_t entry_border(Menu* menu, char* p) {
    if (*p == '\0') return 0;
    int16_t style = lookup_word(p, border_words);
    if (style < 0)
        show_message("warning: unrecognized border type");
    else
        menu->border = static_cast<uint8_t>(menu->border | (style + 1));
    return 0;
}

int16_t entry_background(Menu* menu, char* p) {
    or_color(p, &menu->attr, true);
    return 0;
}

int16_t entry_textcolor(Menu* menu, char* p) {
    or_color(p, &menu->attr, false);
    return 0;
}

// The set command reads the rest of the line as written, unsubstituted.
int16_t entry_set(Menu*, char* p) {
    if (*p != '\0') set_command(nullptr, p);
    return 0;
}

int16_t entry_input(Menu* menu, char*) { return append_item(menu) ? 0 : -1; }

int16_t entry_box(Menu* menu, char* p) {
    MenuItem* item = append_item(menu);
    if (!item) return -1;
    item->flags |= ITEM_DECORATION;
    item->kind = KIND_BOX;
    for (p = skip_blanks(p); *p != '\0'; p = skip_blanks(p)) {
        if (word_is(p, "at"))
            p = read_pair(next_word(p), &item->row, &item->col);
        else if (word_is(p, "dims"))
            p = read_pair(next_word(p), &item->height, &item->length);
        else
            p = skip_word(p);
    }
    inherit_attr(menu, item);
    return 0;
}

// What sets a text line apart from a display line; both are read by read_shown_text.
struct ShownTextRules {
    int16_t kind;              // KIND_TEXT or KIND_DISPLAY
    const char* keyword;       // as named in the warning for a word the line does not know
    const char* text_name;     // as named in the warning when the text cannot be copied
    bool reads_dims;           // a text line takes dims; a display line does not
    // A text line warns of an unknown colour word; a display line passes it over in silence.
    bool warns_unknown_color;
    // A text line's using word is a format held in the string part only (the kind of param
    // stays 0); a display line's is a string value.
    bool using_is_format;
};

constexpr ShownTextRules text_rules = {KIND_TEXT, "text", "displaymsg", true, true, true};
constexpr ShownTextRules display_rules = {KIND_DISPLAY, "display", "display", false, false, false};

// The using word of a text line: its format, copied into the string part.
char* read_format_word(MenuItem* item, char* p) {
    item->param.string_value = copy_new_word(&p);
    if (!item->param.string_value) {
        show_message("warning: no memory for displaymsg format string");
        p = skip_word(p);
    }
    return p;
}

// A text or a display line: the text, then its words, read by the rules of its kind.
int16_t read_shown_text(Menu* menu, char* p, const ShownTextRules& rules) {
    MenuItem* item = append_item(menu);
    if (!item) return -1;
    item->flags |= ITEM_DECORATION;
    item->kind = rules.kind;
    if (*p != '\0') {
        item->text = copy_new_word(&p);
        if (!item->text) {
            show_messagef("warning: no memory for %s: %s", rules.text_name, p);
            p = skip_word(p);
        }
        for (p = skip_blanks(p); *p != '\0'; p = skip_blanks(p)) {
            if (word_is(p, "using")) {
                p = next_word(p);
                if (!rules.using_is_format) {
                    p = read_string_value(p, &item->param);
                } else {
                    if (*p == '\0') break;
                    p = read_format_word(item, p);
                }
            } else if (word_is(p, "at")) {
                p = read_pair(next_word(p), &item->row, &item->col);
            } else if (rules.reads_dims && word_is(p, "dims")) {
                // Width first here, unlike box and the menu header.
                p = read_pair(next_word(p), &item->length, &item->height);
            } else if (word_is(p, "background") || word_is(p, "textcolor")) {
                bool background = word_is(p, "background");
                p = next_word(p);
                if (*p == '\0') break;
                if (!or_color(p, &item->attr, background) && rules.warns_unknown_color)
                    show_messagef("warning: unrecognized color word: %s", p);
                p = skip_word(p);
            } else {
                show_messagef("warning: unrecognized '%s' word: %s", rules.keyword, p);
                p = skip_word(p);
            }
        }
    }
    inherit_attr(menu, item);
    return 0;
}

int16_t entry_text(Menu* menu, char* p) { return read_shown_text(menu, p, text_rules); }

int16_t entry_display(Menu* menu, char* p) { return read_shown_text(menu, p, display_rules); }

// The word after return: a number when it begins with a digit, else a variable's name.
char* read_return_word(MenuItem* item, char* p) {
    item->flags |= ITEM_RETURN;
    if (*p >= '0' && *p <= '9') {
        item->retval.string_value.reset();
        item->retval.kind = VALUE_INT;
        item->retval.int_value = 0;
        read_digits16(p, &item->retval.int_value);
        return skip_word(p);
    }
    // Without memory for the name the string stays null; the entry still returns, and
    // choosing it gives -1, as for a name that names no variable.
    item->retval.kind = VALUE_STR;
    return read_string_value(p, &item->retval);
}

#define ITEM_ACTION_FLAG(id, word, flag) flag,
constexpr uint8_t item_action_flags[] = {ITEM_ACTION_LIST(ITEM_ACTION_FLAG)};
#undef ITEM_ACTION_FLAG
static_assert(std::size(item_action_flags) == std::size(item_actions) - 1);
static_assert(std::size(item_action_flags) == ITEM_ACTION_COUNT);

int16_t entry_item(Menu* menu, char* p) {
    MenuItem* item = append_item(menu);
    if (!item) return -1;
    if (*p != '\0') {
        // The first word is the label, whatever it is.
        item->text = copy_new_word(&p);
        if (!item->text) {
            show_messagef("warning: no memory for string: %s", p);
            p = skip_word(p);
        }
    }
    for (p = skip_blanks(p); *p != '\0'; p = skip_blanks(p)) {
        int16_t action = lookup_word(p, item_actions);
        if (action >= 0) {
            if (observers.menu_parse_watch.item_action) observers.menu_parse_watch.item_action(action);
            item->flags |= item_action_flags[action];
            p = read_string_value(next_word(p), &item->param);
        } else if (word_is(p, "length")) {
            p = read_pair(next_word(p), &item->length, &item->height);
        } else if (word_is(p, "at")) {
            p = read_pair(next_word(p), &item->row, &item->col);
        } else if (word_is(p, "return")) {
            p = read_return_word(item, next_word(p));
        } else if (word_is(p, "onkey")) {
            item->flags |= ITEM_ONKEY;
            p = next_word(p);
        } else if (word_is(p, "hotkey")) {
            p = next_word(p);
            uint16_t key = function_key_code(p);
            if (key == 0) {
                // Reading goes on at that word, taken as an item word of its own.
                show_message("error: expected 'F[1-9]' for item hotkey");
                continue;
            }
            item->hotkey = key;
            p = copy_token_n(item->hotkey_menu, sizeof item->hotkey_menu, next_word(p));
        } else {
            show_messagef("error: unknown 'item' word: %s", p);
            p = skip_word(p);
        }
    }
    return 0;
}

int16_t entry_separator(Menu* menu, char* p) {
    MenuItem* item = append_item(menu);
    if (!item) return -1;
    item->flags |= ITEM_SEPARATOR;
    if (*p != '\0') {
        item->text = copy_new_word(&p);
        if (!item->text) show_message("warning: no memory for string");
    }
    return 0;
}

#define ENTRY_HANDLER(id, word, handler) handler,
constexpr EntryHandler entry_handlers[] = {ENTRY_WORD_LIST(ENTRY_HANDLER)};
#undef ENTRY_HANDLER
static_assert(std::size(entry_handlers) == std::size(entry_words) - 1);
static_assert(std::size(entry_handlers) == ENTRY_WORD_COUNT);

// Reads the header words after the section name: at, dims and name.
void parse_header_words(Menu* menu, char* p) {
    for (p = skip_blanks(p); *p != '\0'; p = skip_blanks(p)) {
        if (word_is(p, "at")) {
            p = read_pair(next_word(p), &menu->row, &menu->col);
        } else if (word_is(p, "dims")) {
            // Rows first, as with at.
            p = read_pair(next_word(p), &menu->height, &menu->width);
        } else if (word_is(p, "name")) {
            p = copy_word_n(menu->title, sizeof menu->title, next_word(p));
        } else {
            show_messagef("warning: unrecognized menu word: %s", p);
            p = skip_word(p);
        }
    }
}

// Default width and height, then the checks; 0 when the menu may be shown.
int16_t complete_size(Menu* menu) {
    if (menu->width == 0) {
        MenuItem* item = menu->first_item;
        for (int16_t i = 0; i < menu->item_count; ++i, item = item->next) {
            int16_t length = item->text ? wrap16(text_cells(item->text.get(), nullptr)) : 0;
            int16_t width = wrap16(length + 4);
            if (width > menu->width) menu->width = width;
        }
    }
    // The frame's two rows are added without a wrap: the cut below takes a long menu's height.
    if (menu->height == 0) menu->height = int16_t(std::min<int32_t>(menu->item_count + 2, MENU_SIZE_LIMIT + 1));
    if (menu->width > MENU_SIZE_LIMIT || menu->height > MENU_SIZE_LIMIT) {
        if (menu->width > MENU_SIZE_LIMIT) menu->width = MENU_SIZE_LIMIT;
        if (menu->height > MENU_SIZE_LIMIT) menu->height = MENU_SIZE_LIMIT;
        static_assert(MENU_SIZE_LIMIT == 255, "the warning names the limit");
        show_message("warning: menu size cut to 255");
    }
    if (menu->width != 0 && menu->height != 0 && menu->item_count != 0) return 0;
    if (menu->width == 0) show_message("error: no width to menu");
    if (menu->height == 0) show_message("error: no height to menu");
    if (menu->item_count == 0) show_message("error: no items in menu");
    return -1;
}

// Turns the entries' positions, written relative to the window's corner, into screen
// positions; entries without one are stacked one per line inside the frame.
void place_entries(Menu* menu) {
    if ((menu->border & 3) == BORDER_NONE) return;
    MenuItem* item = menu->first_item;
    for (int16_t i = 0; i < menu->item_count; ++i, item = item->next) {
        item->row = item->row == 0 ? wrap16(menu->row + i + 1) : wrap16(item->row + menu->row);
        item->col = item->col == 0 ? wrap16(menu->col + 2) : wrap16(item->col + menu->col);
    }
}

// The entry lines that add an entry to the list (a hotkey line adds an empty one).
bool adds_entry(int16_t entry) {
    return entry != ENTRY_BORDER && entry != ENTRY_BACKGROUND && entry != ENTRY_TEXTCOLOR && entry != ENTRY_SET;
}

// Reads the entry lines after the header with the caller's line buffer; 0 at the end of the
// section, -1 when an entry cannot be allocated. The entry count is a 16-bit number: a menu
// keeps its first MENU_ENTRY_LIMIT entries, and the lines of further ones are left out
// (reported once), so that the count never wraps.
int16_t parse_menu_entries(FILE* file, Menu* menu, char* line, int16_t size) {
    bool cut = false;
    while (read_line(file, line, size)) {
        char* p = skip_blanks(line);
        if (*p == '\0') continue;
        if (lookup_word(p, section_words) >= 0) return 0;
        int16_t entry = lookup_word(p, entry_words);
        // Lines that start with no keyword are comments.
        if (entry < 0) {
            if (observers.menu_parse_watch.line) observers.menu_parse_watch.line(-1, menu, p);
            continue;
        }
        char* words = next_word(p);
        if (adds_entry(entry) && menu->item_count == MENU_ENTRY_LIMIT) {
            static_assert(MENU_ENTRY_LIMIT == 32767, "the warning names the limit");
            if (!cut) show_message("warning: a menu holds 32767 entries: the entries from this line on are left out");
            cut = true;
            continue;
        }
        if (entry_handlers[entry](menu, words) != 0) return -1;
        if (observers.menu_parse_watch.line) observers.menu_parse_watch.line(entry, menu, words);
    }
    return 0;
}

}  // namespace

int16_t parse_menu(FILE* file, Menu* menu, char* name) {
    SectionLines lines = {};
    int16_t found = find_section(file, &lines, "menu", name);
    release_menu(menu);
    *menu = Menu{};
    // A missing section gives its own result without a message: the driver reports it.
    if (found != 0) return found;

    parse_header_words(menu, next_word(next_word(lines.header)));
    if (menu->attr == 0) menu->attr = DEFAULT_MENU_ATTR;
    if (parse_menu_entries(file, menu, lines.line.get(), lines.size) != 0) return -1;
    if (complete_size(menu) != 0) return -1;
    place_entries(menu);
    return 0;
}
