// The variable store: one list for the whole process, with the environment as the fallback.
#include "vars/variables.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "lex/words.h"
#include "platform/memory.h"
#include "platform/system.h"
#include "screen/message.h"

std::unique_ptr<Variable> variable_list;

namespace {

constexpr std::size_t NAME_LIMIT = VARIABLE_NAME_SIZE - 1;
constexpr std::size_t DUMP_LINE_SIZE = 82;

// word_is with the stored name as the text and the name sought as the keyword, where the
// keyword ends after as many characters as a stored name holds: a long name that was cut
// when it was stored is found again by the same long name.
bool name_matches(const char* stored, const char* sought) {
    const char* p = skip_blanks(const_cast<char*>(stored));
    std::size_t i = 0;
    while (i < NAME_LIMIT && !ends_word(sought[i]) && !ends_word(*p) && same_under_case(sought[i], *p)) {
        ++i;
        ++p;
    }
    return (i == NAME_LIMIT || ends_word(sought[i])) && ends_word(*p);
}

Variable* find_record(const char* name) {
    for (Variable* v = variable_list.get(); v != nullptr; v = v->next.get()) {
        if (name_matches(v->name, name)) return v;
    }
    return nullptr;
}

// The record that holds the value after storing it, or nullptr when no record could be had
// (value is then left as it was).
Variable* store(char* name, Value&& value) {
    Variable* record = find_record(name);
    if (record == nullptr) {
        std::unique_ptr<Variable> fresh = alloc_record<Variable>();
        if (!fresh) return nullptr;
        record = fresh.get();
        std::unique_ptr<Variable>* link = &variable_list;
        while (*link) link = &(*link)->next;
        *link = std::move(fresh);
    }
    copy_word_n(record->name, sizeof record->name, name);
    record->value.kind = value.kind;
    record->value.int_value = value.int_value;
    record->value.typed = value.typed;
    if (value.kind == VALUE_STR) record->value.string_value = std::move(value.string_value);
    else record->value.string_value.reset();
    return record;
}

}  // namespace

Value* find_variable(char* name) {
    if (Variable* record = find_record(name)) return &record->value;
    upper_string(name);
    const char* imported = sys_getenv(name);
    if (imported == nullptr) return nullptr;
    std::size_t length = std::strlen(imported);
    Value value{VALUE_STR, 0, alloc_text(length + 2)};
    if (!value.string_value) return nullptr;
    std::memcpy(value.string_value.get(), imported, length);
    Variable* record = store(name, std::move(value));
    return record ? &record->value : nullptr;
}

int16_t set_variable(char* name, Value&& value) { return store(name, std::move(value)) ? 1 : 0; }

// Unlinks one record at a time, so that a long list is not freed by a deep chain of
// destructor calls.
void free_variables() {
    std::unique_ptr<Variable> list = std::move(variable_list);
    while (list) {
        std::unique_ptr<Variable> rest = std::move(list->next);
        list = std::move(rest);
    }
}

// A line that does not fit the 82-byte buffer is cut at its end.
void dump_variables() {
    for (Variable* v = variable_list.get(); v != nullptr; v = v->next.get()) {
        char line[DUMP_LINE_SIZE] = {};
        int written = 0;
        if (v->value.kind == VALUE_STR) {
            const char* text = v->value.string_value ? v->value.string_value.get() : "";
            written = std::snprintf(line, sizeof line, "Variable: '%s' %2d  (%s)", v->name,
                                    v->value.kind, text);
        } else {
            written = std::snprintf(line, sizeof line, "Variable: '%s' %2d  (%d)", v->name,
                                    v->value.kind, v->value.int_value);
        }
        if (written < 0) line[0] = '\0';
        show_message(line);
    }
}
