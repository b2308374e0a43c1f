// The script run loop and the command table.
#include "script/run.h"

#include <cstring>
#include <iterator>

#include "datafile/reader.h"
#include "lex/words.h"
#include "platform/memory.h"
#include "screen/message.h"
#include "script/conditions.h"
#include "script/input.h"
#include "script/loader.h"
#include "vars/commands.h"
#include "vars/expand.h"
#include "vars/variables.h"

const char* const script_commands[] = {
    "getchar", "getstring", "if", "return", "goto", "runmenu", "runscript", "set", "mkdir", "execute", "",
};
static constexpr CommandHandler command_handlers[] = {
    cmd_getchar, cmd_getstring, cmd_if,  cmd_return, cmd_goto,
    cmd_runmenu, cmd_runscript, cmd_set, cmd_mkdir,  cmd_execute,
};
static_assert(std::size(command_handlers) == std::size(script_commands) - 1);
static_assert(std::size(command_handlers) == SCRIPT_COMMAND_COUNT);
static_assert(std::size(command_handlers) <= KEYWORD_INDEX_SIZE);
static const KeywordIndex command_index = index_keywords(script_commands);

void (*command_watch)(const char* line, const char* keyword) = nullptr;

namespace {

// Substitutes the stored line into the subline. A line whose substitution does not fit is
// not run at all (reported, and the subline left empty): running the cut text could run
// a command line or name a path other than the one written.
void substitute_line(Script* script, char* subline, char* stored) {
    int16_t result = 0;
    if (script->pieces && expand_watch == nullptr) {
        const int32_t* starts = script->piece_starts.get();
        int32_t first = starts[script->current_line];
        result = expand_pieces(subline, SUBLINE_SIZE, stored, script->pieces.get() + first,
                               starts[script->current_line + 1] - first, &script->pasted);
    } else {
        result = expand_text(subline, SUBLINE_SIZE, stored, &script->pasted);
    }
    if (result == 0) return;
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
    char* stored = script_line(script);
    if (stored != nullptr) substitute_line(script, subline.get(), stored);
    for (;;) {
        char* p = subline.get();
        int16_t known = first_command(script);
        while (*p != '\0') {
            char* next = nullptr;
            int16_t command = known;
            if (command == -2)
                command = lookup_keyword(p, command_index, &next);
            else
                next = next_word(p);
            known = -2;
            if (command < 0) break;  // no keyword: the rest of the line is passed over
            // A keyword that typed text supplied is data: the line is not run further.
            if (typed_keyword(p, &script->pasted)) break;
            if (command_watch) command_watch(subline.get(), p);
            p = command_handlers[command](script, next);
            if (p == nullptr) return 0;
        }
        script->current_line = wrap16(script->current_line + 1);
        stored = script_line(script);
        if (stored == nullptr) return 0;
        substitute_line(script, subline.get(), stored);
    }
}

// Finds the label named by the word at p and makes it the current line. Returns the end of
// the label line in the store, so that the run goes on with the line after it; nullptr
// after the message when no label has that name.
char* cmd_goto(Script* script, char* p) {
    if (script != nullptr && script->lines && script->line_index) {
        const int16_t* starts = script->line_index.get();
        const int16_t* labels = starts + script->line_count;
        const int16_t* names = labels + script->label_count + script->line_count;
        // word_is against each label's name, the lengths compared first.
        char* target = skip_blanks(p);
        std::ptrdiff_t length = skip_nonblanks(target) - target;
        for (int16_t j = 0; j < script->label_count; ++j) {
            if (names[2 * j + 1] != length) continue;
            const char* name = script->lines.get() + names[2 * j];
            std::ptrdiff_t i = 0;
            while (i < length && same_under_case(name[i], target[i])) ++i;
            if (i == length) {
                char* line = script->lines.get() + starts[labels[j]];
                script->current_line = labels[j];
                // The label line ends just before the next line starts.
                if (labels[j] + 1 < script->line_count) return script->lines.get() + starts[labels[j] + 1] - 1;
                return line + std::strlen(line);
            }
        }
    } else if (script != nullptr && script->lines) {
        char* line = script->lines.get();
        for (int16_t k = 0; k < script->line_count; ++k) {
            char* q = skip_blanks(line);
            if (*q == ':' && word_is(skip_blanks(q + 1), p)) {
                script->current_line = k;
                return line + std::strlen(line);
            }
            line += std::strlen(line) + 1;
        }
    }
    show_messagef("error: goto target not found: %s", p);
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
    if (script->return_value == nullptr) {
        if (script->name[0] == '\0') return nullptr;
        value.kind = VALUE_STR;
    } else {
        value.kind = script->return_value->kind;
    }
    if (value.kind == VALUE_INT) {
        read_int_value(p, &value);
    } else if (value.kind == VALUE_STR) {
        read_string_value(p, &value);
        if (!value.string_value) return nullptr;  // no memory: reported, nothing stored
    } else {
        return nullptr;
    }
    set_variable(script->name, std::move(value));
    return nullptr;
}
