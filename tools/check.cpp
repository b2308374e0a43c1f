// menurun-tool check: every section read as a run would, with what it shows and overlooks.
// A tool that makes no promise about running out of memory: it holds its texts in std::string
// and its lists in standard containers, which throw rather than report.
#include "tools/check.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/memory.h"
#include "console/keys.h"
#include "datafile/reader.h"
#include "lex/words.h"
#include "menu/parser.h"
#include "platform/memory_console.h"
#include "platform/system.h"
#include "program/run_state.h"
#include "records/menu.h"
#include "script/conditions.h"
#include "script/loader.h"
#include "script/run.h"
#include "script/script.h"
#include "text/cell_width.h"
#include "text/locale_text.h"
#include "text/utf8.h"
#include "vars/expand.h"
#include "vars/variables.h"
#include "video/message.h"

namespace {

// One menu or script section of the file, as a run finds it.
struct Section {
    int16_t kind;
    std::string name;             // the first word after the section word
    std::size_t offset;           // where its header line starts
    bool checked;                 // a run can reach it: no earlier section shadows it
};

struct Diagnostic {
    long line;
    std::string text;
    bool lint;  // found by check itself, not a message of the run: it follows those of its line
};

// A goto of a script, checked against the loaded script's labels once the whole section
// has been read.
struct Jump {
    long line;
    std::string target;
};

struct Checker {
    const char* path;
    const char* data;
    std::size_t size;
    std::vector<std::size_t> newlines;  // the offset of every newline of the file
    std::vector<Section> sections;
    std::unordered_set<std::string> names[3];  // section names by kind, as name_key gives them
    // The variables that some line sets (set, getchar, getstring), as name_key gives them;
    // assigned_unknown when a name is given by substitution.
    std::unordered_set<std::string> assigned;
    bool assigned_unknown;
    // The section being read: its stream over the file's bytes and where that stream starts.
    FILE* reading;
    std::size_t reading_base;
    long lint_line;                    // the line the author's checks are looking at
    std::vector<Diagnostic> found;     // the diagnostics of the current section
    // What the watches of the section being read gathered: the gotos of a script, the lines
    // of a menu that the parser took for comments, the action words of the item line being
    // read, and the newest function-key binding already judged.
    std::vector<Jump> jumps;
    std::unordered_set<long> comment_lines;
    int item_actions;
    const MenuHotkey* judged_binding;
    FILE* out;
    int diagnostics;
};

Checker* checker = nullptr;

// The number of the file line that holds the byte before offset end: the line the reader
// had just read when it had taken the bytes up to end.
long line_at(std::size_t end) {
    if (end == 0) return 1;
    auto it = std::lower_bound(checker->newlines.begin(), checker->newlines.end(), end - 1);
    return static_cast<long>(it - checker->newlines.begin()) + 1;
}

long reader_line() {
    long taken = checker->reading ? std::ftell(checker->reading) : 0;
    return line_at(checker->reading_base + static_cast<std::size_t>(taken < 0 ? 0 : taken));
}

// A mistake that check finds itself, on the line it is looking at unless told another.
void add(long line, std::string text) { checker->found.push_back({line, std::move(text), true}); }

// A message of a reader or a command, shown as the run would show it: the message window's
// line without the blanks that stand for its newline.
void collect_message(const char* text) {
    std::size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ') --length;
    checker->found.push_back({reader_line(), std::string(text, length), false});
}

// Writes the text in UTF-8 with its control characters as the screen shows them (the PC's
// glyphs below 32, U+FFFD from U+0080 to U+009F), so that control bytes of the data file
// never reach the terminal as controls.
void print_glyphs(FILE* out, const char* text, std::size_t n) {
    const char* end = text + n;
    for (const char* p = text; p < end;) {
        uint32_t ch = utf8_take_counted(&p, end);
        ch = video_pc_glyph(ch);
        if (ch >= 0x80 && ch < 0xA0) ch = 0xFFFD;
        char glyph[UTF8_CHAR_MAX];
        std::fwrite(glyph, 1, static_cast<std::size_t>(utf8_encode_char(ch, glyph)), out);
    }
}

// Prints the diagnostics gathered for one section (or for the lines before the first one)
// in line order, and forgets them.
void flush_found(const char* kind, const char* name) {
    std::stable_sort(checker->found.begin(), checker->found.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return a.line != b.line ? a.line < b.line : !a.lint && b.lint;
    });
    // The same mistake twice on one line (a reference written twice) is told once.
    auto same = [](const Diagnostic& a, const Diagnostic& b) { return a.line == b.line && a.text == b.text; };
    checker->found.erase(std::unique(checker->found.begin(), checker->found.end(), same), checker->found.end());
    for (const Diagnostic& d : checker->found) {
        ++checker->diagnostics;
        if (!checker->out) continue;
        std::fprintf(checker->out, "%s:%ld: ", checker->path, d.line);
        if (kind) {
            std::fprintf(checker->out, "%s ", kind);
            print_glyphs(checker->out, name, std::strlen(name));
            std::fputs(": ", checker->out);
        }
        print_glyphs(checker->out, d.text.data(), d.text.size());
        std::fputc('\n', checker->out);
    }
    checker->found.clear();
}

// ---- the author's mistakes ---------------------------------------------------------------

// The word at p up to its first blank.
std::string token_at(const char* p) {
    const char* end = p;
    while (*end != '\0' && !is_blank(*end)) ++end;
    return std::string(p, end);
}

// A text whose meaning comes from substitution at run time: it cannot be judged here.
bool substituted(const std::string& text) { return std::any_of(text.begin(), text.end(), starts_substitution); }

// Edits (insertions, deletions, changes, swaps of two neighbours) that turn a into b,
// letter case ignored; stops counting at 3.
int edit_distance(const std::string& a, const std::string& b) {
    std::size_t n = a.size(), m = b.size();
    if (n > m + 2 || m > n + 2) return 3;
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
    return std::min(d[n][m], 3);
}

// A line whose first word is no keyword is passed over in silence; when that word is a
// keyword of the tables but for a slip of at most two edits (and is long enough for that
// to mean something), the author most likely meant the keyword.
void suggest_keyword(const char* p, const char* const* tables[], int table_count) {
    std::string word = token_at(p);
    if (word.size() < 3 || word.size() > 12) return;
    for (char c : word)
        if (fold_case(c) < 'a' || fold_case(c) > 'z') return;
    int limit = std::min<int>(2, static_cast<int>(word.size() / 2));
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

bool name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

void watch_substitution(ExpandSight sight, const char* start, const char* end) {
    std::string text(start, end);
    if (sight == EXPAND_QUOTED) {
        add(checker->lint_line, "warning: substitution removes the single quotes around '" + text +
                                    "' and substitutes nothing between them");
        return;
    }
    std::size_t good = 0;
    while (good < text.size() && name_char(text[good])) ++good;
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
    expand_watch = watch_substitution;
    expand_text(scratch, sizeof scratch, source.data());
    expand_watch = nullptr;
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
    if (word.empty()) return nullptr;
    if (substituted(word)) {
        for (p = next_word(p); *p != '\0'; p = next_word(p))
            if (lookup_word(p, script_commands) >= 0) return p;
        return nullptr;
    }
    int16_t condition = lookup_word(p, if_conditions);
    if (condition < 0) {
        add(checker->lint_line,
            "warning: '" + word + "' is no condition (" + condition_list() + "), so if skips the rest of the line");
        return nullptr;
    }
    // The condition's own handler walks its arguments, so that they end where a run ends
    // them; its outcome (a path's kind, here of the unsubstituted text) does not matter.
    int16_t flag = 0;
    return condition_handlers[condition](nullptr, next_word(p), &flag);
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

// Names each character of a UTF-8 line that one cell cannot hold (two columns wide, none
// wide, a control from 0x80 on), by its code point; the reader takes the controls below 0x80
// as blanks.
void note_characters_beyond_a_cell(long line, const char* text) {
    uint32_t ch = 0;
    for (int16_t n; (n = utf8_decode_char(text, nullptr, &ch)) > 0; text += n) {
        if (ch < 0x80 || unicode_one_cell(ch)) continue;
        char message[64];
        std::snprintf(message, sizeof message, "warning: one cell cannot hold the character U+%04X",
                      static_cast<unsigned>(ch));
        add(line, message);
    }
}

// The checks that look at a section's lines as the file holds them: the header's quotes, and
// the characters that the screen cannot show, on every line but a menu's comments.
void check_section_lines(const Section& section) {
    FILE* file = sys_read_memory(checker->data + section.offset, checker->size - section.offset);
    if (!file) return;
    char line[LINE_BUFFER_SIZE];
    bool header = true;
    while (read_line_bytes(file, line, LINE_BUFFER_SIZE)) {
        checker->lint_line = line_at(section.offset + static_cast<std::size_t>(std::ftell(file)));
        text_from_locale(line, sizeof line);  // the text the reader gives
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
    std::fclose(file);
}

// ---- the run's own diagnostics -----------------------------------------------------------

int16_t refuse_nested_run(int16_t, char**) { return -1; }

// Reads the section as a run of it reads it, from its header on; the messages are collected.
// *taken receives the number of bytes the reader took.
int16_t read_section(const Section& section, bool first_of_kind, long* taken) {
    FILE* file = sys_read_memory(checker->data + section.offset, checker->size - section.offset);
    if (!file) return -1;
    checker->reading = file;
    checker->reading_base = section.offset;
    char name[NAME_BUFFER_SIZE];
    std::snprintf(name, sizeof name, "%s", section.name.c_str());
    // The first section of its kind is what a run without a section name reads.
    char* name_arg = first_of_kind ? nullptr : name;
    int16_t r = -1;
    checker->jumps.clear();
    checker->comment_lines.clear();
    checker->item_actions = 0;
    checker->judged_binding = nullptr;
    if (section.kind == SECTION_MENU) {
        if (auto menu = alloc_record<Menu>()) {
            menu_parse_watch = {watch_menu_line, watch_item_action};
            r = parse_menu(file, menu.get(), name_arg);
            menu_parse_watch = {nullptr, nullptr};
            release_menu(menu.get());
        }
    } else if (auto script = alloc_record<Script>()) {
        script_line_watch = watch_script_line;
        r = load_script(file, script.get(), name_arg);
        script_line_watch = nullptr;
        if (r == 0) check_jumps(script.get());
        release_script(script.get());
    }
    *taken = std::max(0L, std::ftell(file));
    std::fclose(file);
    checker->reading = nullptr;
    free_variables();
    return r;
}

// Lists the sections, and checks the lines before the first one for a misspelt section word.
void list_sections() {
    if (checker->size == 0) return;
    FILE* file = sys_read_memory(checker->data, checker->size);
    if (!file) return;
    char line[LINE_BUFFER_SIZE];
    bool before_first = true;
    long start = 0;
    while (read_line(file, line, LINE_BUFFER_SIZE)) {
        char* p = skip_blanks(line);
        int16_t kind = lookup_word(p, section_words);
        if (kind >= 0) before_first = false;
        if (kind == SECTION_MENU || kind == SECTION_SCRIPT) {
            checker->sections.push_back({kind, token_at(next_word(p)), static_cast<std::size_t>(start), false});
        } else if (before_first && *p != '\0') {
            checker->lint_line = line_at(static_cast<std::size_t>(std::ftell(file)));
            const char* const* tables[] = {section_words};
            suggest_keyword(p, tables, 1);
        }
        if (!before_first) note_assignments(p);
        start = std::ftell(file);
    }
    std::fclose(file);
}

// A run reads the first section of a kind whose name matches; later ones are never reached.
void mark_reachable() {
    bool seen[3] = {false, false, false};
    for (Section& s : checker->sections) {
        bool first_of_kind = !seen[s.kind];
        seen[s.kind] = true;
        bool first_of_name = checker->names[s.kind].insert(name_key(s.name)).second;
        s.checked = first_of_name && (first_of_kind || !s.name.empty());
    }
}

// The whole file in one block, opened as a run opens it: a regular file only, so that
// nothing blocks or reads for ever.
std::unique_ptr<char[]> read_whole_file(const char* path, std::size_t* size) {
    FILE* file = sys_open_read(path);
    if (!file) return nullptr;
    std::unique_ptr<char[]> data;
    long length = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    if (length >= 0 && std::fseek(file, 0, SEEK_SET) == 0) {
        data = alloc_text(static_cast<std::size_t>(length) + 1);
        if (data) *size = std::fread(data.get(), 1, static_cast<std::size_t>(length), file);
        if (std::ferror(file)) data.reset();
    }
    std::fclose(file);
    return data;
}

}  // namespace

int check_data_file(const char* path, FILE* out, CheckCounts* counts) {
    std::size_t size = 0;
    std::unique_ptr<char[]> data = read_whole_file(path, &size);
    if (!data) {
        if (out) std::fprintf(stderr, "%s: error: can not open menu file\n", path);
        return 2;
    }
    Checker state = {};
    state.path = path;
    state.data = data.get();
    state.size = size;
    state.out = out;
    for (std::size_t i = 0; i < size; ++i)
        if (data[i] == '\n') state.newlines.push_back(i);
    checker = &state;

    // Without a screen: anything drawn goes to a console in memory, messages to the list,
    // and nested runs (a menu's set line runs none, but nothing else may either) are refused.
    std::snprintf(run.data_file_path, sizeof run.data_file_path, "%s", path);
    run.nested_run = refuse_nested_run;
    static MemoryConsole con;
    con.on_no_keys = [](MemoryConsole&) -> uint16_t { return KEY_ESC; };
    console_install(&con);
    message_sink = collect_message;

    list_sections();
    flush_found(nullptr, nullptr);
    mark_reachable();
    bool seen[3] = {false, false, false};
    long section_bytes = 0;
    int checked = 0;
    for (const Section& s : state.sections) {
        bool first_of_kind = !seen[s.kind];
        seen[s.kind] = true;
        if (!s.checked) continue;
        ++checked;
        long taken = 0;
        int16_t r = read_section(s, first_of_kind, &taken);
        section_bytes += taken;
        bool told = std::any_of(state.found.begin(), state.found.end(), [](const Diagnostic& d) { return !d.lint; });
        if (r < 0 && !told) add(line_at(s.offset + 1), "error: the section could not be read");
        check_section_lines(s);
        free_variables();
        flush_found(section_words[s.kind], s.name.c_str());
    }
    message_sink = nullptr;
    if (out) std::fflush(out);
    if (counts) {
        counts->file_bytes = static_cast<long>(size);
        counts->section_bytes = section_bytes;
        counts->sections = checked;
        counts->diagnostics = state.diagnostics;
    }
    checker = nullptr;
    return state.diagnostics > 0 ? 1 : 0;
}
