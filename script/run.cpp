// The script run loop and the command table.
#include "script/run.h"

#include <cstring>
#include <iterator>
#include <string_view>

#include "base/memory.h"
#include "datafile/reader.h"
#include "lex/words.h"
#include "program/observers.h"
#include "script/conditions.h"
#include "script/input.h"
#include "script/kept.h"
#include "script/loader.h"
#include "vars/commands.h"
#include "vars/expand.h"
#include "vars/variables.h"
#include "video/message.h"

namespace {
// The set, mkdir and execute commands of vars/, given what the substitution of the script's
// current line pasted of typed values.
char* cmd_set(Script* script, char* p) { return set_command(&script->pasted, p); }
char* cmd_mkdir(Script* script, char* p) { return mkdir_command(&script->pasted, p); }
char* cmd_execute(Script* script, char* p) { return execute_command(&script->pasted, p); }
}  // namespace

#define SCRIPT_COMMAND_WORD(id, word, handler) word,
#define SCRIPT_COMMAND_HANDLER(id, word, handler) handler,
#define SCRIPT_COMMAND_AT(id, word, handler) &&std::string_view(script_commands[id]) == word
constexpr const char* const script_commands[] = {SCRIPT_COMMAND_LIST(SCRIPT_COMMAND_WORD) ""};
static constexpr CommandHandler command_handlers[] = {SCRIPT_COMMAND_LIST(SCRIPT_COMMAND_HANDLER)};
// Each keyword stands at its enumerator, and the handler table runs beside the keywords.
static_assert(true SCRIPT_COMMAND_LIST(SCRIPT_COMMAND_AT));
#undef SCRIPT_COMMAND_WORD
#undef SCRIPT_COMMAND_HANDLER
#undef SCRIPT_COMMAND_AT
static_assert(std::size(command_handlers) == std::size(script_commands) - 1);
static_assert(std::size(command_handlers) == SCRIPT_COMMAND_COUNT);
static_assert(std::size(command_handlers) <= KEYWORD_INDEX_SIZE);
static const KeywordIndex command_index = index_keywords(script_commands);

namespace {

// Whether the target word at p can name a label as the lock-down reads it: a label is one
// word, so a typed target that holds a blank, or an empty one, names none.
bool typed_label_word(const Pasted* pasted, char* p) {
    if (!line_word_typed(pasted, p)) return true;
    char* start = line_skip_blanks(pasted, p);
    char* end = line_word_end(pasted, start);
    return end != start && skip_nonblanks(start) == end;
}

// Substitutes the stored line into the subline. A line whose substitution does not fit is
// not run at all (reported, and the subline left empty): running the cut text could run
// a command line or name a path other than the one written.
void substitute_line(Script* script, char* subline, char* stored) {
    if (expand_text(subline, SUBLINE_SIZE, stored, &script->pasted) == 0) return;
    subline[0] = '\0';
    show_messagef("error: script line too long after substitution: %s", stored);
}

}  // namespace

int16_t run_script(Script* script) {
    std::unique_ptr<char[]> subline = alloc_text(SUBLINE_SIZE);
    if (!subline) {
        show_message("error: not enough memory for subline");
        return -1;
    }
    script->current_line = 0;
    for (char* stored = script_line(script); stored != nullptr; stored = script_line(script)) {
        if (observers.command_watch) observers.command_watch(stored, nullptr);
        if (!run_kept_line(script, stored, subline.get())) {
            substitute_line(script, subline.get(), stored);
            char* p = subline.get();
            const Pasted* pasted = &script->pasted;
            int16_t known = first_command(script);
            while (*p != '\0') {
                char* next = nullptr;
                int16_t command = known;
                if (line_word_empty_typed(pasted, p))
                    command = -1;  // an empty typed value is a word, and no keyword
                else if (command == COMMAND_NOT_INDEXED)
                    command = lookup_keyword(p, command_index, &next);
                else
                    next = next_word(p);
                known = COMMAND_NOT_INDEXED;
                if (command < 0) break;  // no keyword: the rest of the line is passed over
                // A keyword that typed text supplied is data: the line is refused, and the
                // script ends there, so that no later line acts on a guard that did not run.
                if (typed_keyword(pasted, p)) return 0;
                if (pasted->locked) next = line_next_word(pasted, p);
                if (observers.command_watch) observers.command_watch(subline.get(), p);
                p = command_handlers[command](script, next);
                if (p == nullptr) return 0;
            }
        }
        script->current_line = wrap16(script->current_line + 1);
    }
    return 0;
}

// Finds the label named by the word at p and makes it the current line. The kept form reads
// a goto too (script/kept.cpp, read_goto), finding its label by the same find_label. Returns the end of
// the label line in the store, so that the run goes on with the line after it; nullptr
// after the message when no label has that name.
char* cmd_goto(Script* script, char* p) {
    const Pasted* pasted = script != nullptr ? &script->pasted : nullptr;
    if (script != nullptr && script->lines && typed_label_word(pasted, p)) {
        int16_t k = find_label(script, p);
        if (k >= 0) {
            script->current_line = k;
            char* line = script_line(script);
            return line + std::strlen(line);
        }
    }
    show_messagef("error: goto target not found: %s", line_as_shown(pasted, p));
    return nullptr;
}

// Stores the value at p under the script's return variable, read as the kind that the
// invocation's variable has now, and ends the run (nullptr). A script invoked without a
// return variable has no kind to read with: when its header named a variable with "name",
// the value is stored there as a string; otherwise nothing is stored.
char* cmd_return(Script* script, char* p) {
    if (script == nullptr) return nullptr;
    Value value{};
    value.typed = script->pasted.typed;  // a typed value returned stays typed
    value.holds_untyped = pasted_holds_untyped(&script->pasted);
    if (script->return_value == nullptr) {
        if (script->return_name[0] == '\0') return nullptr;
        value.kind = VALUE_STR;
    } else {
        value.kind = script->return_value->kind;
    }
    if (value.kind == VALUE_INT) {
        read_int_value(p, &value);
    } else if (value.kind == VALUE_STR && script->pasted.locked) {
        // The value is the word at p as the lock-down reads it: a typed value whole.
        std::size_t size = static_cast<std::size_t>(line_word_length(&script->pasted, p)) + 1;
        value.string_value = alloc_text(size);
        if (!value.string_value) {
            show_messagef("warning: no memory for string: %s", line_as_shown(&script->pasted, p));
            return nullptr;
        }
        line_copy_word_n(&script->pasted, value.string_value.get(), size, p);
    } else if (value.kind == VALUE_STR) {
        read_string_value(p, &value);
        if (!value.string_value) return nullptr;  // no memory: reported, nothing stored
    } else {
        return nullptr;
    }
    set_variable(script->return_name, std::move(value));
    return nullptr;
}
