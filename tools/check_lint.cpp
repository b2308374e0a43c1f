// menurun-tool check's lint rules.
#include "tools/check_lint.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "console/video_memory.h"
#include "datafile/reader.h"
#include "lex/words.h"
#include "menu/parser.h"
#include "platform/file_read.h"
#include "platform/system.h"
#include "program/observers.h"
#include "script/conditions.h"
#include "script/input.h"
#include "script/loader.h"
#include "script/run.h"
#include "text/cell_width.h"
#include "text/letter_case.h"
#include "text/locale_text.h"
#include "text/utf8.h"
#include "tools/check_print.h"
#include "vars/commands.h"
#include "vars/expand.h"
#include "vars/variables.h"
#include "video/message.h"

namespace checking {

// The word at p up to its first blank.
std::string token_at(const char* p) {
    const char* end = p;
    while (*end != '\0' && !is_blank(*end)) ++end;
    return std::string(p, end);
}

// A text whose meaning comes from substitution at run time: it cannot be judged here.
bool substituted(const std::string& text) { return std::any_of(text.begin(), text.end(), starts_substitution); }

// A misspelt keyword is a word at most SUGGEST_EDITS edits from it, of SUGGEST_SHORTEST to
// SUGGEST_LONGEST letters: a shorter word is a slip of too many keywords, a longer one of none.
constexpr int SUGGEST_EDITS = 2;
constexpr std::size_t SUGGEST_SHORTEST = 3;
constexpr std::size_t SUGGEST_LONGEST = 12;
// Where edit_distance stops counting: more edits than a suggestion allows.
constexpr int TOO_MANY_EDITS = SUGGEST_EDITS + 1;

// Edits (insertions, deletions, changes, swaps of two neighbours) that turn a into b,
// letter case ignored; stops counting at TOO_MANY_EDITS.
int edit_distance(const std::string& a, const std::string& b) {
    std::size_t n = a.size(), m = b.size();
    if (n > m + SUGGEST_EDITS || m > n + SUGGEST_EDITS) return TOO_MANY_EDITS;
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
    for (std::size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
    for (std::size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = 1; j <= m; ++j) {
            int change = fold_case(a[i - 1]) == fold_case(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && fold_case(a[i - 1]) == fold_case(b[j - 2]) &&
                fold_case(a[i - 2]) == fold_case(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return std::min(d[n][m], TOO_MANY_EDITS);
}

// A line whose first word is no keyword is passed over in silence; when that word is a
// keyword of the tables but for a slip of at most two edits (and is long enough for that
// to mean something), the author most likely meant the keyword.
void suggest_keyword(const char* p, const char* const* tables[], int table_count) {
    std::string word = token_at(p);
    if (word.size() < SUGGEST_SHORTEST || word.size() > SUGGEST_LONGEST) return;
    for (char c : word)
        if (fold_case(c) < 'a' || fold_case(c) > 'z') return;
    int limit = std::min<int>(SUGGEST_EDITS, static_cast<int>(word.size() / 2));
    const char* best = nullptr;
    int best_distance = limit + 1;
    for (int t = 0; t < table_count; ++t) {
        for (const char* const* k = tables[t]; (*k)[0] != '\0'; ++k) {
            int distance = edit_distance(word, *k);
            if (distance < best_distance) {
                best = *k;
                best_distance = distance;
            }
        }
    }
    if (best)
        add(checker->lint_line, "warning: '" + word + "' is no keyword, so this line is passed over; did you mean '" +
                                    best + "'?");
}

// A double-quoted text that is never closed runs to the end of its line.
void check_quotes(char* p) {
    for (p = skip_blanks(p); *p != '\0'; p = skip_blanks(p)) {
        if (*p == '"' && std::strchr(p + 1, '"') == nullptr) {
            add(checker->lint_line, "warning: this double quote is never closed, so its text runs to the end of the line");
            return;
        }
        p = skip_word(p);
    }
}

// The bytes at the start of the text that a name is made of: letters of every alphabet (the
// run reads $größe and $имя as the names they are), the marks that belong to them, digits
// and the underscore.
std::size_t name_length(const std::string& text) {
    const char* start = text.c_str();
    const char* end = start + text.size();
    const char* p = start;
    while (p < end) {
        const char* next = p;
        const uint32_t ch = utf8_take(&next, end);
        const bool mark = p > start && cell_width(ch) == 0;
        if (!(unicode_letter(ch) || (ch >= '0' && ch <= '9') || ch == '_' || mark)) break;
        p = next;
    }
    return static_cast<std::size_t>(p - start);
}

void watch_substitution(ExpandSight sight, const char* start, const char* end) {
    std::string text(start, end);
    if (sight == EXPAND_QUOTED) {
        add(checker->lint_line, "warning: substitution removes the single quotes around '" + text +
                                    "' and substitutes nothing between them");
        return;
    }
    const std::size_t good = name_length(text);
    if (good == text.size()) return;
    if (good == 0) {
        add(checker->lint_line, "warning: '$" + text + "' is a reference to the variable '" + text +
                                    "'; write '$$' for a dollar sign");
        return;
    }
    add(checker->lint_line, "warning: '$" + text + "' names the variable '" + text +
                                "', since a name ends only at a blank; write '${" + text.substr(0, good) + "}" +
                                text.substr(good) + "'");
}

// Runs the substitution over a copy of the text with the watch on, so that its pitfalls are
// reported as the run would meet them.
void check_substitution(const std::string& text) {
    std::vector<char> source(text.begin(), text.end());
    source.push_back('\0');
    char scratch[LINE_BUFFER_SIZE * 2];
    ObserverGuard watch(&Observers::expand_watch, watch_substitution);
    expand_text(scratch, sizeof scratch, source.data());
}

// A name as the word scanner compares it: two characters match when their folds agree.
std::string name_key(const std::string& name) {
    std::string key = name;
    for (char& c : key) c = static_cast<char>(fold_case(c));
    return key;
}

bool section_exists(int16_t kind, const std::string& target) {
    return checker->names[kind].count(name_key(token_at(target.c_str()))) > 0;
}

// Words anywhere on the line that set a variable: the name after set, getchar or getstring.
void note_assignments(char* p) {
    for (p = skip_blanks(p); *p != '\0'; p = next_word(p)) {
        int16_t command = lookup_word(p, script_commands);
        if (command != COMMAND_SET && command != COMMAND_GETCHAR && command != COMMAND_GETSTRING) continue;
        std::string name = token_at(next_word(p));
        if (substituted(name)) checker->assigned_unknown = true;
        else if (!name.empty()) checker->assigned.insert(name_key(name));
    }
}

// A script's result goes into a variable that must exist when the script starts (else the
// run gives "error: return value has not been set"): one that no line sets and that the
// environment does not hold never does.
void check_return_variable(const std::string& target) {
    std::string words = target;
    std::string variable = token_at(next_word(words.data()));
    if (variable.empty() || substituted(variable) || checker->assigned_unknown) return;
    if (checker->assigned.count(name_key(variable)) > 0) return;
    std::string upper = variable;
    upper_string(upper.data());
    if (sys_getenv(upper.c_str()) != nullptr) return;
    add(checker->lint_line, "warning: no line sets '" + variable +
                                "', so the script cannot return into it (a run says: return value has not been set)");
}

// A nested run of a section that the file does not hold does nothing.
void check_target(int16_t kind, const std::string& target) {
    if (target.empty() || substituted(target) || section_exists(kind, target)) return;
    add(checker->lint_line, std::string("warning: no ") + section_words[kind] + " section '" + token_at(target.c_str()) +
                                "' in this file");
}

std::string value_text(const Value& value) {
    return value.string_value ? std::string(value.string_value.get()) : std::string();
}

// An item as the parser made it: its label, and its actions, which all take the text of the
// last action word; a run opens the sections it names.
void check_item(const MenuItem* item) {
    if (item->text) check_substitution(item->text.get());
    std::string text = value_text(item->param);
    if (checker->item_actions > 0) check_substitution(text);
    if (item->flags & ITEM_MENU) check_target(SECTION_MENU, text);
    if (item->flags & ITEM_SCRIPT) {
        check_target(SECTION_SCRIPT, text);
        check_return_variable(text);
    }
    if (item->hotkey != 0) check_target(SECTION_MENU, item->hotkey_menu);
    if (checker->item_actions > 1)
        add(checker->lint_line, "warning: several actions on one entry; all of them take the last one's text, '" +
                                    text + "', so only the last counts");
}

// A function key is read from its first two characters: "F10" binds F1, as "F1x" would.
void check_function_key(const char* p) {
    std::string word = token_at(p);
    if (word.size() <= 2 || (word[0] != 'F' && word[0] != 'f') || word[1] < '1' || word[1] > '9') return;
    add(checker->lint_line, "warning: '" + word + "' is read as F" + word.substr(1, 1) +
                                ": a function key is one of F1 to F9");
}

void watch_item_action(int16_t) { ++checker->item_actions; }

// Each line of a menu's body, once the parser has read it into the records.
void watch_menu_line(int16_t entry, const Menu* menu, char* words) {
    checker->lint_line = reader_line();
    if (entry < 0) {
        checker->comment_lines.insert(checker->lint_line);
        const char* const* tables[] = {entry_words, section_words};
        suggest_keyword(words, tables, 2);
        return;
    }
    check_quotes(words);
    if (entry == ENTRY_ITEM) check_item(menu->owned_last);
    const MenuHotkey* binding = menu->hotkeys.get();
    if (entry == ENTRY_HOTKEY && binding != checker->judged_binding) check_target(SECTION_MENU, binding->menu_name);
    if (entry == ENTRY_HOTKEY) check_function_key(words);
    if (entry == ENTRY_ITEM && menu->owned_last && menu->owned_last->hotkey != 0) {
        for (char* q = skip_blanks(words); *q != '\0'; q = next_word(q))
            if (word_is(q, "hotkey")) check_function_key(next_word(q));
    }
    if (menu->owned_last != checker->last_entry) {
        checker->last_entry = menu->owned_last;
        checker->entry_lines.push_back({menu->owned_last, checker->lint_line});
    }
    checker->judged_binding = binding;
    checker->item_actions = 0;
}

// The conditions, as the "no condition" warning lists them.
std::string condition_list() {
    std::string list;
    for (const char* const* c = if_conditions; (*c)[0] != '\0'; ++c) list += (list.empty() ? "" : ", ") + std::string(*c);
    return list;
}

// The words after an if (at p), as far as the run reads them for the condition: where the
// commands that the outcome governs start, or nullptr when check cannot tell. A condition
// given by substitution stands for some condition and its arguments: the commands are then
// taken to start at the next command word.
char* after_condition(char* p) {
    if (word_is(p, "not")) p = next_word(p);
    std::string word = token_at(p);
    char* next = nullptr;
    if (word.empty()) {
        read_condition(p, &next);
        return nullptr;
    }
    if (substituted(word)) {
        for (p = next_word(p); *p != '\0'; p = next_word(p))
            if (lookup_word(p, script_commands) >= 0) return p;
        return nullptr;
    }
    int16_t condition = read_condition(p, &next);
    if (condition < 0) {
        add(checker->lint_line,
            "warning: '" + word + "' is no condition (" + condition_list() + "), so if skips the rest of the line");
        return nullptr;
    }
    // The condition's own handler walks its arguments, so that they end where a run ends
    // them; its outcome (a path's kind, here of the unsubstituted text) does not matter.
    int16_t flag = 0;
    return condition_handlers[condition](nullptr, next, &flag);
}

// Reads the words at p (up to the end of the line) with a reader of the run, on a copy, so
// that its messages are collected as the run would show them. Words given by substitution
// are read only at run time: they are not judged here.
void read_as_run(char* p, void (*reader)(char* words)) {
    std::string words = p;
    if (substituted(words)) return;
    std::vector<char> copy(words.begin(), words.end());
    copy.push_back('\0');
    reader(copy.data());
}

// Of the messages of set, those of its words: an unknown type word, an unknown set word.
// The others depend on the values the run has then (a string to subtract longer than the
// variable's), which check cannot know.
void collect_set_message(const char* text) {
    static const char unknown_word[] = "error: unknown ";
    if (std::strncmp(text, unknown_word, sizeof unknown_word - 1) == 0) collect_message(text);
}

// A set line read by set itself, its messages those of its words; the variable it stores
// goes into check's own store, which is emptied after the section.
void read_set_words(char* p) {
    ObserverGuard sink(&Observers::message_sink, collect_set_message);
    set_command(nullptr, p);
}

// The commands of a stored script line, from its first (command), as the run loop reaches
// them: those after a condition and after the first word of a mkdir path; the targets of
// goto, runmenu and runscript are judged.
void check_commands(int16_t command, char* p) {
    while (command >= 0) {
        p = next_word(p);
        switch (command) {
        case COMMAND_IF:
            p = after_condition(p);
            if (p == nullptr) return;
            break;
        case COMMAND_MKDIR: p = next_word(p); break;
        case COMMAND_GETCHAR: read_as_run(next_word(p), [](char* q) { read_getchar_words(q); }); return;
        case COMMAND_GETSTRING:
            read_as_run(next_word(p), [](char* q) {
                GetstringWords options{};
                read_getstring_words(q, &options);
            });
            return;
        case COMMAND_SET: read_as_run(p, read_set_words); return;
        case COMMAND_GOTO: {
            std::string target = token_at(p);
            if (!target.empty() && !substituted(target)) checker->jumps.push_back({checker->lint_line, target});
            return;
        }
        case COMMAND_RUNMENU: check_target(SECTION_MENU, token_at(p)); return;
        case COMMAND_RUNSCRIPT:
            check_target(SECTION_SCRIPT, token_at(p));
            check_return_variable(p);
            return;
        default: return;  // the rest of the line is the command's
        }
        command = lookup_word(p, script_commands);
    }
}

// Each line that the loader stores, as it stores it.
void watch_script_line(int16_t command, char* line) {
    checker->lint_line = reader_line();
    if (command < 0) return;  // a label
    check_quotes(line);
    check_substitution(line);
    check_commands(command, line);
}

// The gotos of the loaded script, each looked up as the run's goto looks it up.
void check_jumps(Script* script) {
    for (const Jump& jump : checker->jumps) {
        std::string target = jump.target;
        if (find_label(script, target.data()) < 0) add(jump.line, "warning: no label '" + jump.target + "' in this script");
    }
}

// Names each character of a UTF-8 line that the screen does not show as itself (a control
// from 0x80 on, a mark of width zero with no letter before it, after a blank or a quote: the
// screen shows U+FFFD), by its code point; a two-cell character shows in its two cells, a
// mark after a character in that character's cell. The reader takes the controls below 0x80
// as blanks.
void note_characters_beyond_a_cell(long line, const char* text) {
    uint32_t ch = 0, before = ' ';
    for (int16_t n; (n = utf8_decode_char(text, nullptr, &ch)) > 0; text += n, before = ch) {
        const int8_t width = unicode_width(ch);
        if (ch < 0x80 || width >= 1 || (width == 0 && before != ' ' && before != '"' && before != '\t')) continue;
        char message[64];
        std::snprintf(message, sizeof message, "warning: the screen does not show the character U+%04X",
                      static_cast<unsigned>(ch));
        add(line, message);
    }
}

// The checks that look at a section's lines as the file holds them: the header's quotes, and
// the characters that the screen cannot show, on every line but a menu's comments.
void check_section_lines(const Section& section) {
    OwnedFile owned(sys_read_memory(checker->data + section.offset, checker->size - section.offset));
    if (!owned) return;
    FILE* file = owned.get();
    char line[LINE_BUFFER_SIZE];
    bool header = true;
    while (read_line(file, line, LINE_BUFFER_SIZE)) {  // the text the reader gives
        checker->lint_line = line_at(section.offset + static_cast<std::size_t>(std::ftell(file)));
        const std::string as_read = line;
        blank_controls(line);
        char* p = skip_blanks(line);
        if (*p == '\0') continue;
        if (!header && lookup_word(p, section_words) >= 0) break;
        bool shown = checker->comment_lines.count(checker->lint_line) == 0;
        if (shown) note_characters_beyond_a_cell(checker->lint_line, as_read.c_str());
        if (header) {
            header = false;
            check_quotes(next_word(p));
        }
    }
}

// The cells of a menu's window, its title and its entries that the 80 x 25 screen does not
// hold: a run draws nothing there (an entry there can still be chosen), and a title wider
// than its window covers the frame's corners and is not taken away with the window.
void check_layout(const Menu* menu, long header_line) {
    auto outside = [](int32_t row, int32_t col, int32_t height, int32_t width) {
        return row < 0 || col < 0 || row + height > VIDEO_ROWS || col + width > VIDEO_COLUMNS;
    };
    auto span = [](int32_t row, int32_t col, int32_t height, int32_t width) {
        return "rows " + std::to_string(row) + " to " + std::to_string(row + height - 1) + ", columns " +
               std::to_string(col) + " to " + std::to_string(col + width - 1);
    };
    if (outside(menu->row, menu->col, menu->height, menu->width))
        add(header_line, "warning: the window (" + span(menu->row, menu->col, menu->height, menu->width) +
                             ") reaches past the 80 x 25 screen");
    const char* title_end = menu->title + strnlen(menu->title, MENU_NAME_SIZE);
    int32_t length = text_cells(menu->title, title_end);
    int32_t start = int32_t(menu->col) + menu->width / 2 - length / 2;
    if (length > 0 && (start <= menu->col || start + length >= int32_t(menu->col) + menu->width))
        add(header_line, "warning: the title is " + std::to_string(length) + " cells wide, wider than its window's " +
                             std::to_string(std::max(0, menu->width - 2)) + " inside the frame: it covers the frame's corners");
    // Each kind of entry outside is told at its first line, with how many more follow.
    long first_box = 0, first_entry = 0;
    int boxes = 0, entries = 0;
    std::string box_text, entry_text;
    for (const auto& [item, line] : checker->entry_lines) {
        if (item == nullptr) continue;
        if (item->flags & ITEM_DECORATION && item->kind == KIND_BOX) {
            if (!outside(item->row, item->col, item->height, item->length)) continue;
            if (boxes++ == 0) {
                first_box = line;
                box_text = "warning: this box (" + span(item->row, item->col, item->height, item->length) +
                           ") reaches past the 80 x 25 screen";
            }
        } else if (outside(item->row, item->col, 1, 1)) {
            if (entries++ == 0) {
                first_entry = line;
                entry_text = "warning: this entry (row " + std::to_string(item->row) + ", column " +
                             std::to_string(item->col) + ") lies outside the 80 x 25 screen" +
                             ((item->flags & SEL_MASK) ? ": it is not shown, yet it can be chosen" : ": it is not shown");
            }
        }
    }
    auto more = [](int count, const char* what) {
        return count > 1 ? "; so do " + std::to_string(count - 1) + " more " + what + " after it" : std::string();
    };
    if (boxes > 0) add(first_box, box_text + more(boxes, boxes == 2 ? "box" : "boxes"));
    if (entries > 0) add(first_entry, entry_text + more(entries, entries == 2 ? "entry" : "entries"));
}

}  // namespace checking
