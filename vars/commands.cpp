// The set, execute and mkdir commands, shared by scripts and the menu parser's set line.
#include "vars/commands.h"

#include <cstring>
#include <utility>

#include "base/memory.h"
#include "lex/words.h"
#include "platform/system.h"
#include "program/limits.h"
#include "program/observers.h"
#include "vars/variables.h"
#include "video/message.h"

namespace {

// The value that one set command works on: the integer, or the string, which lives in the
// variable once stored (held stays empty then) or in held while no record could take it.
// current is nullptr when the first string value found no memory; it counts as empty.
struct SetValue {
    char* name;
    uint16_t kind;
    int16_t number;
    char* current;
    std::unique_ptr<char[]> held;
    bool typed;     // the line pasted typed text: what set builds from it is typed too
    bool holds_untyped;  // and text that was not typed beside it (pasted_holds_untyped)
    Value* stored;  // the variable's Value once a step was stored: later steps go there
    const Pasted* pasted;  // the line's record, which every word read asks
};

// Stores one step of the value under the name: the first through the variable store, the
// later ones straight into the Value it gave, which holds the same name.
bool store_step(SetValue* value, Value&& step) {
    if (value->stored != nullptr) {
        assign_value(value->stored, std::move(step));
        return true;
    }
    value->stored = store_variable(value->name, std::move(step));
    return value->stored != nullptr;
}

// A later step of a number goes straight into the stored Value, without a Value built for it.
void store_number(SetValue* value) {
    if (value->stored != nullptr) assign_number(value->stored, value->number, value->typed, value->holds_untyped);
    else store_step(value, Value{VALUE_INT, value->number, nullptr, value->typed, value->holds_untyped});
}

// Makes text the current string and stores it; the variable frees the string it replaces.
void store_string(SetValue* value, std::unique_ptr<char[]> text) {
    char* raw = text.get();
    Value stored{VALUE_STR, 0, std::move(text), value->typed, value->holds_untyped};
    if (store_step(value, std::move(stored))) value->held.reset();
    else value->held = std::move(stored.string_value);
    value->current = raw;
}

const char* current_text(const SetValue* value) { return value->current ? value->current : ""; }

// The first value after the name and the type words; returns where the operations begin.
char* set_first_value(SetValue* value, char* p) {
    if (value->kind == VALUE_INT) {
        // The number ends within its word, or at its end: the next word follows from there.
        p = line_read_number(value->pasted, p, &value->number);
        store_number(value);
        return p;
    }
    int16_t n = line_word_length(value->pasted, p);
    // An empty typed value is an empty word, never a missing one: it stores the empty string.
    if (n == 0 && !line_word_empty_typed(value->pasted, p)) return p;
    std::size_t block_size = static_cast<std::size_t>(n) + 2;
    std::unique_ptr<char[]> text = alloc_text(block_size);
    if (!text) {
        show_messagef("warning: no memory for set: %s", line_as_shown(value->pasted, p));
        return p;
    }
    p = line_copy_word_n(value->pasted, text.get(), block_size, p);
    store_string(value, std::move(text));
    return line_skip_after(value->pasted, p);
}

// The integer step of "+" (sign 1) or "-" (sign -1): the operand added or subtracted,
// wrapping in 16 bits, and stored.
void store_number_step(SetValue* value, int16_t sign, int16_t operand) {
    value->number = wrap16(value->number + sign * operand);
    store_number(value);
}

// The integer step of the number at p; returns the next word.
char* set_integer_step(SetValue* value, char* p, int16_t sign) {
    int16_t operand = 0;
    p = line_read_number(value->pasted, p, &operand);  // as in set_first_value
    store_number_step(value, sign, operand);
    return p;
}

// The set of one name: the variable looked up once, and the value to build. A variable that
// holds the name as it stands takes every step straight into its Value.
SetValue start_set(const Pasted* pasted, char* name, Value** old) {
    bool named_as_stored = false;
    *old = find_variable_named(name, &named_as_stored);
    return SetValue{name, 0, 0, nullptr, nullptr, pasted != nullptr && pasted->typed, pasted_holds_untyped(pasted),
                    named_as_stored ? *old : nullptr, pasted};
}

// "+": adds the number, or appends the word or quoted content; p is at the operand.
char* set_add(SetValue* value, char* p) {
    if (value->kind == VALUE_INT) return set_integer_step(value, p, 1);
    const char* old = current_text(value);
    std::size_t old_length = std::strlen(old);
    std::size_t operand_size = static_cast<std::size_t>(line_word_length(value->pasted, p)) + 2;
    std::unique_ptr<char[]> joined = alloc_text(old_length + operand_size);
    if (!joined) {
        show_messagef("error: not enough memory for new variable");
        return p;
    }
    std::memcpy(joined.get(), old, old_length);
    p = line_copy_word_n(value->pasted, joined.get() + old_length, operand_size, p);
    store_string(value, std::move(joined));
    return line_skip_after(value->pasted, p);
}

// "-": subtracts the number, or removes the first occurrence of the word or quoted content
// from the current string in place; p is at the operand.
char* set_remove(SetValue* value, char* p) {
    if (value->kind == VALUE_INT) return set_integer_step(value, p, -1);
    char* start = nullptr;
    char* end = nullptr;
    char* after = line_skip_after(value->pasted, line_word_bounds(value->pasted, p, &start, &end));
    std::size_t operand_length = static_cast<std::size_t>(end - start);
    std::size_t length = std::strlen(current_text(value));
    if (operand_length > length) {
        show_messagef("error: string to subtract longer than source");
        return after;
    }
    if (operand_length == 0) return after;
    char* s = value->current;
    for (std::size_t i = 0; i + operand_length <= length; ++i) {
        if (std::memcmp(s + i, start, operand_length) == 0) {
            std::memmove(s + i, s + i + operand_length, length - i - operand_length + 1);
            break;
        }
    }
    return after;
}

// Runs a command through the console; one that could not be started says why.
int run_reporting(const char* line, CommandMode mode) {
    int status = sys_run_command(line, mode);
    if (const char* reason = sys_command_failure()) show_messagef("error: command could not be started: %s", reason);
    return status;
}

}  // namespace

int run_command_line(const char* line, const Pasted* pasted) {
    std::unique_ptr<char[]> quoted;
    const char* command = typed_command_line(pasted, line, &quoted);
    if (command == nullptr) return COMMAND_REFUSED;
    if (observers.command_line_watch) observers.command_line_watch(line, pasted, command);
    return run_reporting(command, COMMAND_LINE);
}

// A $SHELL that could not be started gives way to /bin/sh: the shell ran, so that is no
// failure to start, only a warning that names the reason.
int run_user_shell() {
    int status = sys_run_command("", COMMAND_SHELL);
    const char* reason = sys_command_failure();
    if (reason && status < 0) show_messagef("error: command could not be started: %s", reason);
    else if (reason) show_messagef("warning: the shell that SHELL names could not be started: %s; /bin/sh ran", reason);
    return status;
}

int16_t read_set_type(char** p, const Pasted* pasted) {
    // At "type"'s place a typed word is the value, never the keyword.
    if (!word_is(*p, "type") || line_word_typed(pasted, *p)) return 0;
    *p = line_next_word(pasted, *p);
    int16_t kind = word_is(*p, "int") ? VALUE_INT : word_is(*p, "str") ? VALUE_STR : -1;
    if (kind > 0) *p = line_next_word(pasted, *p);
    return kind;
}

int16_t set_step_sign(const char* p) { return word_is(p, "+") ? 1 : word_is(p, "-") ? -1 : 0; }

namespace {

// The reader of set's words that runs the set as it reads them (read_set_grammar's sink).
struct SetRun {
    const Pasted* pasted;
    Value* old;
    SetValue value;

    // The name is ended in place; the variable is looked up once.
    char* name(char* p) {
        if (typed_variable_name(pasted, p)) return nullptr;
        char* name_end = line_word_end(pasted, p);
        char* after = line_skip_after(pasted, name_end);
        if (*name_end != '\0') *name_end = '\0';
        value = start_set(pasted, p, &old);
        return after;
    }
    char* type(int16_t kind, char* p) {
        if (kind < 0) {
            show_messagef("error: unknown variable type word: %s", line_as_shown(pasted, p));
            p = line_next_word(pasted, line_next_word(pasted, p));
        } else {
            value.kind = static_cast<uint16_t>(kind);
        }
        if (value.kind == 0) value.kind = old != nullptr && old->kind == VALUE_INT ? VALUE_INT : VALUE_STR;
        return p;
    }
    char* first(char* p) { return set_first_value(&value, p); }
    char* step(int16_t sign, char* p) {
        if (sign > 0) return set_add(&value, p);
        if (sign < 0) return set_remove(&value, p);
        if (*p == '\0') return p;
        show_messagef("error: unknown set word: %s", line_as_shown(pasted, p));
        return line_next_word(pasted, p);
    }
};

}  // namespace

// The kept form of a script line reads these words with the same read_set_grammar
// (script/kept.cpp, read_set), and stores an integer through set_numbers as here; the tests
// that run lines both ways (script/line_forms_test.cpp, the script_ways fuzz target) hold the
// two together.
char* set_command(const Pasted* pasted, char* p) {
    SetRun set{pasted, nullptr, SetValue{}};
    p = read_set_grammar(p, set, pasted);
    return p != nullptr ? line_next_word(pasted, p) : nullptr;
}

void set_numbers(const Pasted* pasted, char* name, const SetNumber* numbers, int16_t count) {
    Value* old = nullptr;
    SetValue value = start_set(pasted, name, &old);
    value.kind = VALUE_INT;
    value.number = numbers[0].number;
    store_number(&value);
    for (int16_t i = 1; i < count; ++i) store_number_step(&value, numbers[i].sign, numbers[i].number);
}

// The command interpreter runs the rest of the line, also when it is empty; its status is
// not kept. A line that the lock-down refuses ends the script. The line's own blanks
// before it are skipped, a typed value's are its own.
char* execute_command(const Pasted* pasted, char* p) {
    p = line_skip_blanks(pasted, p);
    if (run_command_line(p, pasted) == COMMAND_REFUSED) return nullptr;
    return end_of_line(p);
}

// The directory is the whole rest of the line without its trailing blanks. A path that does
// not fit a path buffer is refused rather than cut, so that no other directory is made.
char* mkdir_command(const Pasted* pasted, char* p) {
    p = line_skip_blanks(pasted, p);
    if (*p == '\0') return p;
    std::size_t length = std::strlen(p);
    while (length > 0 && is_blank(p[length - 1])) --length;
    if (typed_path(pasted, p, p + length)) return nullptr;
    if (length < static_cast<std::size_t>(PATH_BUFFER_SIZE)) {
        char path[PATH_BUFFER_SIZE] = {};
        std::memcpy(path, p, length);
        sys_mkdir(path);
    }
    // The run goes on at the path's second word: "mkdir dir1 set x 1" makes the directory
    // "dir1 set x 1" and then runs "set x 1" as the next command of the line, as data files
    // written for the command expect. A typed value is one word of the path, whole.
    return line_next_word(pasted, p);
}
