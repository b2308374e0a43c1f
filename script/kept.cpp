// The kept form of a script's lines: the commands of each line whose meaning substitution
// cannot change, read once at load and run without substituting and reading the line.
#include "script/kept.h"

#include <cstring>

#include "base/memory.h"
#include "lex/words.h"
#include "script/conditions.h"
#include "script/loader.h"
#include "script/run.h"
#include "vars/variables.h"

namespace {

// Where the kept form is written while the lines are read; with into nullptr it only counts.
// A line that turns out to have no kept form gives back what it took; what it wrote beyond
// the room, which the counting gave to the kept lines only, is not written.
struct KeptBuild {
    KeptLines* into;
    int32_t commands;
    int32_t words;
    int32_t command_room;
    int32_t word_room;
};

// One stored line being read: its pieces as substitution reads it, and what its references
// take of its length.
struct LineReading {
    Script* script;
    char* line;
    const TextPiece* pieces;
    int32_t piece_count;
    KeptBuild* build;
    int32_t references;
    int32_t reference_length;  // the characters of the reference words
};

// A word that substitution copies as it stands and that reads as one word: none of the
// characters that start a reference or a literal form, and no double quote.
bool is_literal(const char* word, const char* end) {
    for (const char* p = word; p < end; ++p)
        if (starts_substitution(*p) || *p == '"') return false;
    return true;
}

// Whether the word from word to end is one reference as a whole ($name, ${name} or %name%),
// which substitution reads so on this line: its pieces hold a reference of just that name.
// Sets the name's bounds.
bool is_whole_reference(const LineReading& r, char* word, char* end, char** name, char** name_end) {
    if (word[0] == '$' && word[1] == '{' && end[-1] == '}' && end - word >= 3) {
        *name = word + 2;
        *name_end = end - 1;
    } else if (word[0] == '$' && word[1] != '$' && word[1] != '{') {
        *name = word + 1;
        *name_end = end;
    } else if (word[0] == '%' && end - word >= 3 && end[-1] == '%') {
        *name = word + 1;
        *name_end = end - 1;
    } else {
        return false;
    }
    auto start = static_cast<int16_t>(*name - r.line);
    auto stop = static_cast<int16_t>(*name_end - r.line);
    for (int32_t i = 0; i < r.piece_count; ++i) {
        const TextPiece& piece = r.pieces[i];
        if (piece.reference && piece.start == start && piece.end == stop) return true;
    }
    return false;
}

int32_t add_word(LineReading& r, KeptWord word, SetNumber number) {
    KeptBuild* b = r.build;
    if (b->into != nullptr && b->words < b->word_room) {
        b->into->words[static_cast<std::size_t>(b->words)] = word;
        b->into->numbers[static_cast<std::size_t>(b->words)] = number;
    }
    return b->words++;
}

void add_command(LineReading& r, KeptCommand command) {
    KeptBuild* b = r.build;
    if (b->into != nullptr && b->commands < b->command_room)
        b->into->commands[static_cast<std::size_t>(b->commands)] = command;
    ++b->commands;
}

// An argument word: a literal word, with the number read from it, or a whole reference,
// whose value is read when the line runs. False for an empty word or any other.
bool read_argument(LineReading& r, char* p, int16_t sign) {
    char* end = skip_nonblanks(p);
    if (p == end) return false;
    if (is_literal(p, end)) {
        int16_t number = 0;
        read_number16(p, &number);  // as set reads it in the substituted line
        add_word(r, KeptWord{static_cast<int16_t>(p - r.line), static_cast<int16_t>(end - r.line), false},
                 SetNumber{sign, number});
        return true;
    }
    char* name = nullptr;
    char* name_end = nullptr;
    if (!is_whole_reference(r, p, end, &name, &name_end)) return false;
    add_word(r, KeptWord{static_cast<int16_t>(name - r.line), static_cast<int16_t>(name_end - r.line), true},
             SetNumber{sign, 0});
    ++r.references;
    r.reference_length += static_cast<int32_t>(end - p);
    return true;
}

bool read_command(LineReading& r, char* p);

// The reader of set's words that records them (read_set_grammar's sink, as set_command in
// vars/commands.cpp runs them): a literal name, "type int" or no type, and argument words
// joined by "+" and "-". Any other word stops the reading: the line is read as text.
struct KeptSet {
    LineReading& r;
    int32_t name_word;
    bool type_int;
    int16_t count;
    int16_t sign;

    char* name(char* p) {
        char* end = skip_nonblanks(p);
        if (p == end || !is_literal(p, end)) return nullptr;
        name_word = add_word(r, KeptWord{static_cast<int16_t>(p - r.line), static_cast<int16_t>(end - r.line), false},
                             SetNumber{0, 0});
        return next_word(p);
    }
    char* type(int16_t kind, char* p) {
        if (kind != 0 && kind != VALUE_INT) return nullptr;
        type_int = kind == VALUE_INT;
        return p;
    }
    char* first(char* p) { return argument(p); }
    char* step(int16_t step_sign, char* p) {
        if (step_sign == 0) return *p == '\0' ? p : nullptr;
        sign = step_sign;
        return argument(p);
    }
    char* argument(char* p) {
        if (!read_argument(r, p, sign)) return nullptr;
        ++count;
        return next_word(p);
    }
};

// set NAME [type int] NUMBER [+|- NUMBER]...: the whole rest of the line.
bool read_set(LineReading& r, char* p) {
    KeptSet set{r, 0, false, 0, 0};
    if (read_set_grammar(p, set) == nullptr) return false;
    add_command(r, KeptCommand{KEPT_SET, set.type_int, set.name_word, set.count, 0});
    return true;
}

// if [not] issame A B, then nothing or the commands after it, as cmd_if
// (script/conditions.cpp) reads "not" through read_if_not and the condition from if_conditions.
bool read_if(LineReading& r, char* p) {
    bool negate = read_if_not(&p);
    if (lookup_word(p, if_conditions) != CONDITION_ISSAME) return false;
    p = next_word(p);
    int32_t first = r.build->words;
    for (int i = 0; i < 2; ++i) {
        if (!read_argument(r, p, 0)) return false;
        p = next_word(p);
    }
    add_command(r, KeptCommand{KEPT_IF_SAME, negate, first, 2, 0});
    return *p == '\0' || read_command(r, p);
}

// goto LABEL, with nothing after it and a label line of that name, found by find_label as
// cmd_goto (script/run.cpp) finds it.
bool read_goto(LineReading& r, char* p) {
    char* end = skip_nonblanks(p);
    if (p == end || !is_literal(p, end) || *skip_blanks(end) != '\0') return false;
    int16_t line = find_label(r.script, p);
    if (line < 0) return false;
    add_command(r, KeptCommand{KEPT_GOTO, false, 0, 0, line});
    return true;
}

bool read_command(LineReading& r, char* p) {
    switch (lookup_word(p, script_commands)) {
    case COMMAND_SET:
        return read_set(r, next_word(p));
    case COMMAND_IF:
        return read_if(r, next_word(p));
    case COMMAND_GOTO:
        return read_goto(r, next_word(p));
    default:
        return false;
    }
}

// Reads stored line k into its kept form, when it has one; a line without gives back what
// it took of the build. The line is split into its pieces as substitution reads it.
void keep_line(Script* script, int16_t k, char* line, KeptBuild* build) {
    TextPiece pieces[SUBLINE_SIZE];
    int32_t piece_count = split_text(line, pieces, SUBLINE_SIZE);
    KeptBuild start = *build;
    LineReading r{script, line, pieces, piece_count, build, 0, 0};
    char* p = skip_blanks(line);
    bool kept = piece_count <= SUBLINE_SIZE && (*p == ':' || read_command(r, p));
    if (kept) {
        // Every reference of the line is an argument read here, and the substituted line
        // fits the subline whatever integers they give.
        int32_t pasted_references = 0;
        for (int32_t i = 0; i < piece_count; ++i)
            if (pieces[i].reference) ++pasted_references;
        int32_t longest = static_cast<int32_t>(std::strlen(line)) - r.reference_length +
                          r.references * static_cast<int32_t>(INT16_TEXT_SIZE);
        kept = pasted_references == r.references && longest < SUBLINE_SIZE;
    }
    if (!kept) {
        build->commands = start.commands;
        build->words = start.words;
    }
    if (build->into == nullptr) return;
    build->into->lines[static_cast<std::size_t>(k)] =
        KeptLine{kept, static_cast<int16_t>(build->commands - start.commands), start.commands, start.words,
                 static_cast<int16_t>(build->words - start.words)};
}

// Reads every stored line into the build.
void keep_all(Script* script, KeptBuild* build) {
    char* p = script->lines.get();
    for (int16_t k = 0; k < script->line_count; ++k) {
        keep_line(script, k, p, build);
        p += std::strlen(p) + 1;
    }
}

// The text that issame compares for an argument word: a literal word as it stands, a
// reference as the integer it gave.
const char* argument_text(const char* line, const KeptWord& word, const SetNumber& number, char* digits,
                          std::ptrdiff_t* length) {
    if (word.reference) {
        *length = static_cast<std::ptrdiff_t>(int16_text(digits, number.number));
        return digits;
    }
    *length = word.end - word.start;
    return line + word.start;
}

}  // namespace

void keep_lines(Script* script) {
    KeptLines& kept = script->kept;
    kept = KeptLines{};
    if (script->line_count <= 0) return;
    KeptBuild count{nullptr, 0, 0, 0, 0};
    keep_all(script, &count);
    kept.lines = alloc_array<KeptLine>(static_cast<std::size_t>(script->line_count));
    kept.commands = alloc_array<KeptCommand>(static_cast<std::size_t>(count.commands) + 1);
    kept.words = alloc_array<KeptWord>(static_cast<std::size_t>(count.words) + 1);
    kept.numbers = alloc_array<SetNumber>(static_cast<std::size_t>(count.words) + 1);
    if (!kept.lines || !kept.commands || !kept.words || !kept.numbers) {
        kept = KeptLines{};
        return;
    }
    KeptBuild fill{&kept, 0, 0, count.commands, count.words};
    keep_all(script, &fill);
}

bool run_kept_line(Script* script, char* stored, char* subline) {
    const KeptLines& kept = script->kept;
    if (!kept.lines) return false;
    const KeptLine& line = kept.lines[static_cast<std::size_t>(script->current_line)];
    if (!line.kept) return false;
    const KeptWord* words = kept.words.get();
    SetNumber* numbers = kept.numbers.get();
    // The references, in the order substitution would look them up.
    for (int32_t w = line.first_word; w < line.first_word + line.word_count; ++w) {
        if (!words[w].reference) continue;
        const Value* value = find_reference(stored + words[w].start, stored + words[w].end);
        if (value == nullptr || value->kind != VALUE_INT || value->typed) return false;
        numbers[w].number = value->int_value;
    }
    const KeptCommand* command = kept.commands.get() + line.first_command;
    const KeptCommand* end = command + line.command_count;
    // set, the last command of a line when it stands on it, takes the kind of its variable
    // unless "type int" is written: only an integer one is kept.
    if (command < end && end[-1].kind == KEPT_SET && !end[-1].flag) {
        const Value* old = peek_variable(stored + words[end[-1].word].start);
        if (old == nullptr || old->kind != VALUE_INT) return false;
    }
    reset_pasted(&script->pasted);
    for (; command < end; ++command) {
        switch (command->kind) {
        case KEPT_SET: {
            // The name goes to the subline, where cmd_set would find it.
            const KeptWord& name = words[command->word];
            auto length = static_cast<std::size_t>(name.end - name.start);
            std::memcpy(subline, stored + name.start, length);
            subline[length] = '\0';
            set_numbers(&script->pasted, subline, numbers + command->word + 1, command->count);
            return true;
        }
        case KEPT_IF_SAME: {
            char a_digits[INT16_TEXT_SIZE];
            char b_digits[INT16_TEXT_SIZE];
            std::ptrdiff_t a_length = 0;
            std::ptrdiff_t b_length = 0;
            const KeptWord* pair = words + command->word;
            const SetNumber* pair_numbers = numbers + command->word;
            const char* a = argument_text(stored, pair[0], pair_numbers[0], a_digits, &a_length);
            const char* b = argument_text(stored, pair[1], pair_numbers[1], b_digits, &b_length);
            if (same_texts(a, a_length, b, b_length) == command->flag) return true;  // the rest is skipped
            break;
        }
        case KEPT_GOTO:
            script->current_line = command->target;
            return true;
        }
    }
    return true;
}
