// The variable store: one list for the whole process, with the environment as the fallback.
#include "vars/variables.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "base/memory.h"
#include "lex/words.h"
#include "platform/system.h"
#include "program/fast_paths.h"
#include "text/compose.h"
#include "text/locale_text.h"
#include "text/utf8.h"
#include "video/message.h"

namespace {

// The list, in order of creation. Only this file links and frees its records, so the index
// below can follow it by its head.
std::unique_ptr<Variable> variable_list;

constexpr std::size_t NAME_LIMIT = VARIABLE_NAME_SIZE - 1;
constexpr std::size_t DUMP_LINE_SIZE = 82;

// word_is with the stored name as the text and the name sought as the keyword, where the
// keyword ends after as many characters as a stored name holds: a long name that was cut
// when it was stored is found again by the same long name.
bool name_matches(const char* stored, const char* sought) {
    const char* p = stored;
    if (is_blank(*p)) p = skip_blanks(const_cast<char*>(stored));
    const char* limit = sought + NAME_LIMIT;
    // Where the last fold ended: the bytes before it were compared whole, and a character is
    // never gone back into past it, so a run of bytes that begin no character is read once.
    const char* folded_to = sought;
    for (const char* q = sought;;) {
        bool sought_ends = q >= limit || ends_word(*q);
        bool stored_ends = ends_word(*p);
        if (sought_ends || stored_ends) return sought_ends && stored_ends;
        if (*q == *p) {  // the same byte: nothing to fold
            ++q;
            ++p;
            continue;
        }
        // the letter-case rule of word_is, from the start of the character both are in (the
        // bytes before were the same)
        if (beyond_ascii(*q, *p)) {
            while (q > folded_to && (static_cast<unsigned char>(*q) & 0xC0) == 0x80) {
                --q;
                --p;
            }
            if (!same_char_under_case(&q, &p)) return false;
            folded_to = q;
        } else if (!same_under_case(*q++, *p++)) {
            return false;
        }
    }
}

// The list with an index beside it: a hash table of the records by name, built once the
// list is long enough for a walk to cost more than a probe. The list stays the store and
// keeps the order of creation; the index only finds a record sooner. The index follows the
// list by itself: records appended since it last looked are taken in before a lookup, and
// a list freed or replaced makes it start again. When memory for the table cannot be had
// the index is given up and lookups walk the list, as they do while it is short.
struct NameIndex {
    std::unique_ptr<Variable*[]> slots;  // open addressing; nullptr marks a free slot
    std::size_t size;                    // a power of two, or 0 without a table
    std::size_t used;
    std::size_t records;                 // records of the list seen so far
    Variable* head;                      // the list's first record when it was last seen
    Variable* last;                      // the last record seen: the list's tail
    Variable* recent;                    // the record found last, or nullptr
    bool given_up;                       // no memory for the table: the list is walked
};

NameIndex name_index;

constexpr std::size_t INDEX_FROM_RECORDS = 16;

// The hash of the first word at name as name_matches compares it: each character folded,
// at most NAME_LIMIT characters.
std::size_t name_hash(const char* name) {
    std::size_t h = 2166136261u;
    for (const char* p = name; p < name + NAME_LIMIT && !ends_word(*p);) {
        uint32_t folded = static_cast<unsigned char>(*p) < 0x80 ? fold_case(*p++) : take_folded(&p);
        h = (h ^ folded) * 16777619u;
    }
    return h;
}

// The stored name's word, as name_matches reads it.
const char* stored_word(const char* stored) { return skip_blanks(const_cast<char*>(stored)); }

// Puts the record into the table unless a record of the same name is there already (the
// first one of the list is the one a walk finds).
void index_insert(Variable* record) {
    const char* word = stored_word(record->name);
    std::size_t mask = name_index.size - 1;
    for (std::size_t i = name_hash(word) & mask;; i = (i + 1) & mask) {
        Variable* slot = name_index.slots[i];
        if (slot == nullptr) {
            name_index.slots[i] = record;
            ++name_index.used;
            return;
        }
        if (name_matches(slot->name, word)) return;
    }
}

// A table of twice the room the records need, filled from the list; the index is given up
// when no memory for it can be had.
void rebuild_index(std::size_t records) {
    std::size_t size = 64;
    while (size < records * 2 + 2) size *= 2;
    name_index.slots.reset();
    name_index.size = 0;
    name_index.used = 0;
    std::unique_ptr<Variable*[]> slots = alloc_array<Variable*>(size);
    if (!slots) {
        name_index.given_up = true;
        return;
    }
    name_index.slots = std::move(slots);
    name_index.size = size;
    for (Variable* v = variable_list.get(); v != nullptr; v = v->next.get()) index_insert(v);
}

// Brings the index up to the list: starts again when the list was freed or replaced, and
// takes in the records appended after the last one seen.
void follow_list() {
    if (variable_list.get() != name_index.head) {
        name_index.slots.reset();
        name_index.size = 0;
        name_index.used = 0;
        name_index.records = 0;
        name_index.given_up = false;
        name_index.head = variable_list.get();
        name_index.last = nullptr;
        name_index.recent = nullptr;
    }
    Variable* v = name_index.last != nullptr ? name_index.last->next.get() : variable_list.get();
    for (; v != nullptr; v = v->next.get()) {
        name_index.last = v;
        ++name_index.records;
        if (name_index.size == 0) continue;
        if ((name_index.used + 1) * 2 > name_index.size) rebuild_index(name_index.records);
        else index_insert(v);
    }
    if (name_index.size == 0 && !name_index.given_up && name_index.records >= INDEX_FROM_RECORDS)
        rebuild_index(name_index.records);
}

// The one walk of the list: the first record whose name matches, or nullptr; then *tail,
// when asked for, receives the link after the last record, where a new record goes.
Variable* walk_list(const char* name, std::unique_ptr<Variable>** tail = nullptr) {
    std::unique_ptr<Variable>* link = &variable_list;
    for (; *link; link = &(*link)->next)
        if (name_matches((*link)->name, name)) return link->get();
    if (tail != nullptr) *tail = link;
    return nullptr;
}

Variable* search_record(const char* name) {
    if (name_index.size == 0) return walk_list(name);
    std::size_t mask = name_index.size - 1;
    for (std::size_t i = name_hash(name) & mask;; i = (i + 1) & mask) {
        Variable* slot = name_index.slots[i];
        if (slot == nullptr) return nullptr;
        if (name_matches(slot->name, name)) return slot;
    }
}

// A script line names the same variable several times over (set N $N + 1 looks N up three
// times): the record found last is tried first. It is what a search found, the first
// record of its name, so a match there is the record a search would find again.
Variable* find_record(const char* name) {
    // The recent record stays valid while the list has the head it had: records are freed
    // only with the whole list.
    if (!fast_paths.name_index) return walk_list(name);
    if (name_index.recent != nullptr && variable_list.get() == name_index.head &&
        name_matches(name_index.recent->name, name))
        return name_index.recent;
    follow_list();
    Variable* record = search_record(name);
    if (record != nullptr) name_index.recent = record;
    return record;
}

// Whether the stored name already is what copy_word_n would copy from name, letter case
// included: a variable set again under the same name keeps its name without a copy.
bool same_name(const char* stored, const char* name) {
    if (*name == '"') return false;
    std::size_t i = 0;
    while (i < NAME_LIMIT && !ends_word(name[i]) && stored[i] == name[i]) ++i;
    return stored[i] == '\0' && (i == NAME_LIMIT || ends_word(name[i]));
}

// The record that holds the value after storing it, or nullptr when no record could be had
// (value is then left as it was).
Variable* store(char* name, Value&& value) {
    std::unique_ptr<Variable>* tail = nullptr;  // the walk's end, without the index
    Variable* record = fast_paths.name_index ? find_record(name) : walk_list(name, &tail);
    if (record == nullptr) {
        std::unique_ptr<Variable> fresh = alloc_record<Variable>();
        if (!fresh) return nullptr;
        record = fresh.get();
        copy_word_n(record->name, sizeof record->name, name);
        if (tail != nullptr) {
            *tail = std::move(fresh);
        } else {
            // find_record has brought the index to the list's tail.
            if (name_index.last != nullptr) name_index.last->next = std::move(fresh);
            else variable_list = std::move(fresh);
            follow_list();
        }
    } else if (!same_name(record->name, name)) {
        copy_word_n(record->name, sizeof record->name, name);
    }
    assign_value(&record->value, std::move(value));
    return record;
}

}  // namespace

void assign_value(Value* stored, Value&& value) {
    if (value.kind == VALUE_INT) {
        assign_number(stored, value.int_value, value.typed, value.holds_untyped);
        return;
    }
    stored->kind = value.kind;
    stored->int_value = value.int_value;
    stored->typed = value.typed;
    stored->holds_untyped = value.holds_untyped;
    if (value.kind == VALUE_STR) stored->string_value = std::move(value.string_value);
    else stored->string_value.reset();
}

namespace {

// The record found last when its stored name is name as it stands, letter case included
// (same_name), else nullptr: mostly a line names the variable again as it was written before, and this
// finds it without the search's set-up. A match here is what find_record finds.
inline Variable* recent_as_stored(const char* name) {
    Variable* recent = name_index.recent;
    if (!fast_paths.name_index || recent == nullptr || variable_list.get() != name_index.head)
        return nullptr;
    return same_name(recent->name, name) ? recent : nullptr;
}

Variable* find_or_import(char* name) {
    if (Variable* record = find_record(name)) return record;
    upper_string(name);
    const char* imported = sys_getenv(name);
    if (imported == nullptr) return nullptr;
    std::size_t length = std::strlen(imported);
    std::size_t inside = text_from_locale_length(imported);
    Value value{VALUE_STR, 0, alloc_text(inside + 2)};
    if (!value.string_value) return nullptr;
    std::memcpy(value.string_value.get(), imported, length);
    text_from_locale(value.string_value.get(), inside + 2);
    text_compose(value.string_value.get());
    return store(name, std::move(value));
}

}  // namespace

Value* find_variable(char* name) {
    if (Variable* recent = recent_as_stored(name)) return &recent->value;
    Variable* record = find_or_import(name);
    return record ? &record->value : nullptr;
}

Value* find_variable_named(char* name, bool* named_as_stored) {
    if (Variable* recent = recent_as_stored(name)) {
        *named_as_stored = true;
        return &recent->value;
    }
    Variable* record = find_or_import(name);
    *named_as_stored = record != nullptr && same_name(record->name, name);
    return record ? &record->value : nullptr;
}

const Value* peek_variable(const char* name) {
    if (Variable* recent = recent_as_stored(name)) return &recent->value;
    Variable* record = find_record(name);
    return record ? &record->value : nullptr;
}

int16_t set_variable(char* name, Value&& value) { return store(name, std::move(value)) ? 1 : 0; }

Value* store_variable(char* name, Value&& value) {
    Variable* record = store(name, std::move(value));
    return record ? &record->value : nullptr;
}

Variable* first_variable() { return variable_list.get(); }

// Unlinks one record at a time, so that a long list is not freed by a deep chain of
// destructor calls.
void free_variables() {
    std::unique_ptr<Variable> list = std::move(variable_list);
    follow_list();  // the index lets go of the records before they are freed
    while (list) {
        std::unique_ptr<Variable> rest = std::move(list->next);
        list = std::move(rest);
    }
}

// The index lets go of the list set aside and starts again with the one given back.
VariablesGuard::VariablesGuard() : saved_(std::move(variable_list)) { follow_list(); }

VariablesGuard::~VariablesGuard() {
    free_variables();
    variable_list = std::move(saved_);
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
        utf8_mend_cut(line);
        show_message(line);
    }
}
