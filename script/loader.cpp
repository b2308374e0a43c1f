// Loading a script section into its line store.
#include "script/loader.h"

#include <cstring>

#include "base/memory.h"
#include "datafile/reader.h"
#include "lex/words.h"
#include "program/fast_paths.h"
#include "program/observers.h"
#include "program/run_state.h"
#include "script/kept.h"
#include "script/run.h"
#include "vars/variables.h"
#include "video/message.h"

namespace {

// Binds the return variable named by the second word of the name argument. 0 when there
// is none to bind or it was found, -1 after the message when it is not defined. The name
// argument is upper-cased in place from its second word on when the variable list does
// not hold it (the environment is then asked for the whole rest of the text).
int16_t bind_return_variable(Script* script, char* name) {
    if (name == nullptr) return 0;
    char* second = next_word(name);
    if (*second == '\0') return 0;
    Value* value = find_variable(second);
    if (value == nullptr) {
        show_messagef("error: return value has not been set: %s", nested_name_shown(second));
        return -1;
    }
    script->return_value = value;
    copy_token_n(script->return_name, sizeof script->return_name, second);
    return 0;
}

// Reads the header words after the section name: "name" and the word after it replace the
// name of the return variable; every other word is reported and passed over.
void read_header_words(Script* script, char* p) {
    p = skip_blanks(p);
    while (*p != '\0') {
        if (word_is(p, "name")) {
            p = next_word(p);
            p = copy_word_n(script->return_name, sizeof script->return_name, p);
        } else {
            show_messagef("warning: unrecognized script word: %s", p);
            p = next_word(p);
        }
        p = skip_blanks(p);
    }
}

// Fills the line index of a loaded store: the start and first command of every line, then
// the label lines. Without memory for it the script runs all the same, walking the store.
void index_lines(Script* script) {
    LineIndex& index = script->line_index;
    int16_t labels = 0;
    char* p = script->lines.get();
    for (int16_t k = 0; k < script->line_count; ++k) {
        if (*skip_blanks(p) == ':') ++labels;
        p += std::strlen(p) + 1;
    }
    index.lines = alloc_array<IndexedLine>(static_cast<std::size_t>(script->line_count));
    index.labels = alloc_array<IndexedLabel>(static_cast<std::size_t>(labels) + 1);  // one even without labels
    if (!index.lines || !index.labels) {
        reset_line_index(&index);
        return;
    }
    index.label_count = labels;
    IndexedLabel* label = index.labels.get();
    p = script->lines.get();
    for (int16_t k = 0; k < script->line_count; ++k) {
        char* q = skip_blanks(p);
        if (*q == ':') {
            q = skip_blanks(q + 1);
            *label++ = IndexedLabel{k, static_cast<int16_t>(q - script->lines.get()),
                                    static_cast<int16_t>(skip_nonblanks(q) - q)};
        }
        index.lines.get()[k] =
            IndexedLine{static_cast<int16_t>(p - script->lines.get()), lookup_word(p, script_commands)};
        p += std::strlen(p) + 1;
    }
}

// Stores the lines of the section up to the next section header, read with the caller's
// line buffer (a line of no known command is left out after its message), then takes from
// them what the fast paths use. 0 when stored; -1 after its message when no store can be
// had or the lines do not fit it.
int16_t store_script_lines(FILE* file, Script* script, char* line, int16_t size) {
    script->capacity = SCRIPT_STORE_SIZE;
    std::unique_ptr<char[]> store = alloc_shrinking(&script->capacity);
    if (!store) {
        show_message("error: no memory for script lines");
        return -1;
    }
    script->line_count = 0;
    release_line_forms(script);
    int32_t used = 0;  // bytes of stored lines with their NULs, without the final NUL
    while (read_line(file, line, size) != nullptr) {
        char* p = skip_blanks(line);
        if (*p == '\0') continue;
        if (lookup_word(p, section_words) >= 0) break;
        blank_controls(p);
        int16_t command = lookup_word(p, script_commands);  // -1 for a label line too
        if (*p != ':' && command < 0) {
            show_messagef("error: unknown script command: %s", p);
            continue;
        }
        int32_t length = static_cast<int32_t>(std::strlen(p));
        // The line, its NUL and the final NUL of the store must fit.
        if (used + length + 2 > script->capacity) {
            show_message("error: script too big for memory");
            script->line_count = 0;
            return -1;
        }
        std::memcpy(store.get() + used, p, static_cast<std::size_t>(length) + 1);
        if (observers.script_line_watch) observers.script_line_watch(command, store.get() + used);
        used += length + 1;
        script->line_count = wrap16(script->line_count + 1);
    }
    store[static_cast<std::size_t>(used)] = '\0';
    // Keep only the bytes used; when no smaller block can be had the full one stays.
    if (std::unique_ptr<char[]> shrunk = alloc_text(static_cast<std::size_t>(used) + 1)) {
        std::memcpy(shrunk.get(), store.get(), static_cast<std::size_t>(used) + 1);
        store = std::move(shrunk);
    }
    script->lines = std::move(store);
    if (fast_paths.line_index) index_lines(script);
    if (fast_paths.kept_lines) keep_lines(script);
    return 0;
}

}  // namespace

int16_t load_script(FILE* file, Script* script, char* name) {
    SectionLines lines = {};
    int16_t found = find_section(file, &lines, "script", name);
    release_script(script);
    if (found == NO_SUCH_SECTION) show_messagef("error: can not find script: %s", nested_name_shown(name ? name : ""));
    if (found != 0) return found;
    if (bind_return_variable(script, name) != 0) return -1;
    // The words after "script" and the section name.
    read_header_words(script, next_word(next_word(lines.header)));
    return store_script_lines(file, script, lines.line.get(), lines.size);
}

int16_t find_label(Script* script, char* p) {
    if (script->line_index.lines) {
        const LineIndex& index = script->line_index;
        // word_is against each label's name.
        char* target = skip_blanks(p);
        std::ptrdiff_t length = skip_nonblanks(target) - target;
        for (int16_t j = 0; j < index.label_count; ++j) {
            const IndexedLabel& label = index.labels.get()[j];
            const char* name = script->lines.get() + label.name_start;
            if (same_text_under_case(name, std::size_t(label.name_length), target, std::size_t(length))) return label.line;
        }
        return -1;
    }
    char* line = script->lines.get();
    for (int16_t k = 0; k < script->line_count; ++k) {
        char* q = skip_blanks(line);
        if (*q == ':' && word_is(skip_blanks(q + 1), p)) return k;
        line += std::strlen(line) + 1;
    }
    return -1;
}

void release_script(Script* script) {
    script->return_name[0] = '\0';
    script->return_value = nullptr;
    script->lines.reset();
    script->capacity = 0;
    script->line_count = 0;
    script->current_line = 0;
    release_line_forms(script);
}

void reset_line_index(LineIndex* index) {
    index->lines.reset();
    index->labels.reset();
    index->label_count = 0;
}

void release_line_forms(Script* script) {
    reset_line_index(&script->line_index);
    script->kept = KeptLines{};
}
