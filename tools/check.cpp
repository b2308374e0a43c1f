// menurun-tool check: every section read as a run would, with what it shows and overlooks.
// This is its section walker: it finds the sections, reads each one that a run can reach as a
// run reads it, with the lint rules (tools/check_lint.h) watching, and hands what was found
// to the printer (tools/check_print.h).
// A tool that makes no promise about running out of memory: it holds its texts in std::string
// and its lists in standard containers, which throw rather than report.
#include "tools/check.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/memory.h"
#include "console/keys.h"
#include "datafile/encoding.h"
#include "datafile/reader.h"
#include "lex/words.h"
#include "menu/parser.h"
#include "platform/file_read.h"
#include "platform/memory_console.h"
#include "platform/system.h"
#include "program/observers.h"
#include "program/run_state.h"
#include "records/menu.h"
#include "script/loader.h"
#include "script/script.h"
#include "text/locale_text.h"
#include "tools/check_lint.h"
#include "tools/check_print.h"
#include "tools/check_state.h"
#include "vars/variables.h"
#include "video/message.h"

namespace checking {

Checker* checker = nullptr;

long line_at(std::size_t end) {
    if (end == 0) return 1;
    auto it = std::lower_bound(checker->newlines.begin(), checker->newlines.end(), end - 1);
    return static_cast<long>(it - checker->newlines.begin()) + 1;
}

long reader_line() {
    long taken = checker->reading ? std::ftell(checker->reading) : 0;
    return line_at(checker->reading_base + static_cast<std::size_t>(taken < 0 ? 0 : taken));
}

void add(long line, std::string text) { checker->found.push_back({line, std::move(text), true}); }

}  // namespace checking

namespace {

using namespace checking;

int16_t refuse_nested_run(int16_t, char**) { return -1; }

// Reads the section as a run of it reads it, from its header on; the messages are collected.
// *taken receives the number of bytes the reader took.
int16_t read_section(const Section& section, bool first_of_kind, long* taken) {
    OwnedFile owned(sys_read_memory(checker->data + section.offset, checker->size - section.offset));
    if (!owned) return -1;
    FILE* file = owned.get();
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
    checker->entry_lines.clear();
    checker->last_entry = nullptr;
    if (section.kind == SECTION_MENU) {
        if (auto menu = alloc_record<Menu>()) {
            {
                ObserverGuard watch(&Observers::menu_parse_watch, MenuParseWatch{watch_menu_line, watch_item_action});
                r = parse_menu(file, menu.get(), name_arg);
            }
            if (r == 0) check_layout(menu.get(), line_at(section.offset + 1));
            release_menu(menu.get());
        }
    } else if (auto script = alloc_record<Script>()) {
        {
            ObserverGuard watch(&Observers::script_line_watch, watch_script_line);
            r = load_script(file, script.get(), name_arg);
        }
        if (r == 0) check_jumps(script.get());
        release_script(script.get());
    }
    *taken = std::max(0L, std::ftell(file));
    checker->reading = nullptr;
    free_variables();
    return r;
}

// Lists the sections, and checks the lines before the first one for a misspelt section word.
void list_sections() {
    if (checker->size == 0) return;
    OwnedFile owned(sys_read_memory(checker->data, checker->size));
    if (!owned) return;
    FILE* file = owned.get();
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
}

// A run reads the first section of a kind whose name matches; later ones are never reached.
void mark_reachable() {
    bool seen[SECTION_KINDS] = {};
    for (Section& s : checker->sections) {
        bool first_of_kind = !seen[s.kind];
        seen[s.kind] = true;
        bool first_of_name = checker->names[s.kind].insert(name_key(s.name)).second;
        s.checked = first_of_name && (first_of_kind || !s.name.empty());
    }
}

// The whole file in one block, opened as a run opens it: a regular file only, so that
// nothing blocks or reads for ever.
std::unique_ptr<char[]> read_whole_file(const char* path, std::size_t* size, DataFileText* text) {
    FILE* file = open_data_file(path, text);
    if (!file) return nullptr;
    std::unique_ptr<char[]> data;
    // The text starts after a UTF-8 file's mark; a UTF-16 file is its UTF-8 text already.
    long start = std::ftell(file);
    long end = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    if (start >= 0 && end >= start && std::fseek(file, start, SEEK_SET) == 0) {
        std::size_t length = static_cast<std::size_t>(end - start);
        data = alloc_text(length + 1);
        if (data) *size = std::fread(data.get(), 1, length, file);
        if (std::ferror(file)) data.reset();
    }
    close_data_file(file);
    return data;
}

// How the file was read, when it is not plain UTF-8: a note, which is no mistake.
void note_encoding(const DataFileText& text) {
    if (text.encoding == ENCODING_UTF8 || text.encoding == ENCODING_UNDECIDED) return;
    std::string note = std::string("note: read as ") + encoding_name(text.encoding);
    long line = 1;
    if (text.encoding == ENCODING_CODE_PAGE) {
        note = "note: read as an old file of code page " + std::to_string(text_code_page()->number) + ", since line " +
               std::to_string(text.first_old_line) + " is not UTF-8";
        line = text.first_old_line;
    }
    print_note(line, note.c_str());
}

}  // namespace

namespace {

// Puts back the console that was installed when it was made.
class ConsoleGuard {
public:
    ConsoleGuard() = default;
    ConsoleGuard(const ConsoleGuard&) = delete;
    ConsoleGuard& operator=(const ConsoleGuard&) = delete;
    ~ConsoleGuard() { console_install(saved_); }

private:
    Console* saved_ = console();
};

}  // namespace

int check_data_file(const char* path, FILE* out, CheckCounts* counts) {
    std::size_t size = 0;
    DataFileText text = {};
    std::unique_ptr<char[]> data = read_whole_file(path, &size, &text);
    if (!data) {
        if (out) std::fprintf(stderr, "%s: error: can not open menu file\n", path);
        return 2;
    }
    checking::Checker state = {};
    state.path = path;
    state.data = data.get();
    state.size = size;
    state.out = out;
    for (std::size_t i = 0; i < size; ++i)
        if (data[i] == '\n') state.newlines.push_back(i);
    checker = &state;

    // Without a screen: anything drawn goes to a console in memory, messages to the list,
    // and nested runs (a menu's set line runs none, but nothing else may either) are refused.
    // The console, the run state, the observers and the variables are put back as they were
    // on the way out; the sections' variables are kept apart from the caller's meanwhile.
    VariablesGuard saved_variables;
    RunStateGuard saved_run;
    ConsoleGuard saved_console;
    ObserverGuard sink(&Observers::message_sink, collect_message);
    std::snprintf(run.data_file_path, sizeof run.data_file_path, "%s", path);
    run.nested_run = refuse_nested_run;
    static MemoryConsole con;
    con.on_no_keys = [](MemoryConsole&) -> uint16_t { return KEY_ESC; };
    console_install(&con);

    note_encoding(text);
    list_sections();
    flush_found(nullptr, nullptr);
    mark_reachable();
    bool seen[SECTION_KINDS] = {};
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
