// The typed text of a substituted line: the record that substitution fills in, and the
// questions that every reader of the line asks of it. Under MENURUN_SECURE (the record then
// locked) a typed value is one word of data wherever it is pasted: the word scanner below
// reads its blanks, tabs and double quotes as content and an empty typed value as an empty
// word; no keyword is taken from it; a command line gets it quoted for the shell; a path or
// an option it would begin is refused. Without the lock-down each reader is the plain word
// scanner of lex/words.h and nothing is quoted or refused.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/shell_rules.h"

// More typed values pasted into one text than this: the last span runs to the end of the
// text, so that nothing typed is ever taken for the data file's own text.
constexpr std::size_t PASTED_SPAN_LIMIT = 64;

// What a substitution pasted of typed values (Value::typed), and where: one record carried
// with the line, which every reader asks.
struct Pasted {
    bool typed;               // at least one typed value was pasted (an empty one too)
    bool locked;              // typed, and MENURUN_SECURE held when the text was substituted
    const char* text;         // the substituted text that the spans lie in (the destination)
    std::size_t text_length;  // its bytes: the spans lie within them
    const char* source;       // the text as written, which messages show under MENURUN_SECURE
    bool untyped_values;      // a value that was not typed was pasted too (an environment value)
    uint64_t holds_untyped;   // bit i: span i holds a typed value's Value::holds_untyped text
    std::size_t span_count;
    TypedSpan spans[PASTED_SPAN_LIMIT];  // in ascending order; an empty value is an empty span
};
static_assert(PASTED_SPAN_LIMIT <= 64, "a bit of holds_untyped for each span");

// Empties the record: nothing pasted into no text (the spans beyond the count are left).
inline void reset_pasted(Pasted* pasted) {
    pasted->typed = false;
    pasted->locked = false;
    pasted->text = nullptr;
    pasted->text_length = 0;
    pasted->source = nullptr;
    pasted->untyped_values = false;
    pasted->holds_untyped = 0;
    pasted->span_count = 0;
}

// Whether a value built from the text (set's, return's) is typed text beside text that was
// not typed and may be an environment value's: Value::holds_untyped.
inline bool pasted_holds_untyped(const Pasted* pasted) {
    return pasted != nullptr && pasted->typed && (pasted->untyped_values || pasted->holds_untyped != 0);
}

// Whether any character from start up to end, inside the substituted text, was typed.
// Positions outside that text hold nothing typed. Asks the marks alone, locked or not.
bool pasted_typed_within(const Pasted* pasted, const char* start, const char* end);

// The word scanner over a substituted line (pasted may be nullptr: a line nothing was pasted
// into). Each is the lex/words.h function of the same name when the record is not locked.
// A position handed to them is where a word starts or the blanks before it; a position that
// lies just after a word is handed to line_skip_after, which never takes an empty typed
// value there for another word.
char* line_skip_blanks(const Pasted* pasted, char* p);
// skip_nonblanks: the end of the word at p; a typed blank ends no word.
char* line_word_end(const Pasted* pasted, char* p);
// The blanks after the word that ended at end skipped.
char* line_skip_after(const Pasted* pasted, char* end);
// next_word: the start of the word after the one at p.
char* line_next_word(const Pasted* pasted, char* p);
// word_bounds: a quoted text is opened and closed by the data file's double quotes only; a
// typed double quote is a character of its word.
char* line_word_bounds(const Pasted* pasted, char* p, char** content_start, char** content_end);
// word_length and copy_word_n by line_word_bounds.
int16_t line_word_length(const Pasted* pasted, char* p);
char* line_copy_word_n(const Pasted* pasted, char* d, std::size_t size, char* p);
// The integer that read_number16 reads from the word at p, read within that word (an empty
// typed word gives 0); returns the start of the next word.
char* line_read_number(const Pasted* pasted, char* p, int16_t* number);
// Whether the record is locked and the word at p (leading blanks skipped) holds typed text:
// a typed character, or an empty typed value within or at the edge of it.
bool line_word_typed(const Pasted* pasted, char* p);
// Whether the record is locked and the word at p is an empty typed value.
bool line_word_empty_typed(const Pasted* pasted, char* p);

// The refusals of the lock-down: each is false when the record is not locked or the text
// passes, and otherwise shows its message with the typed text alone and is true (with the
// line as the data file has it in its place when that typed text is a value that holds
// untyped text, Value::holds_untyped). The run
// then runs nothing more of the line (a script ends; an entry's action is not run).
// The word at p is where the language reads a keyword: "typed text not allowed as a
// command: %s".
bool typed_keyword(const Pasted* pasted, char* p);
// from up to end names a path: a typed `..` component or a typed text beginning with '/' ('\'
// or a drive too on Windows): "typed text not allowed as a path: %s".
bool typed_path(const Pasted* pasted, const char* from, const char* end);
// The word at p names a variable (set's, getchar's, getstring's name): a typed blank or
// double quote in it would name another ("typed text not allowed in command: %s").
bool typed_variable_name(const Pasted* pasted, char* p);
// A nested run's name argument from argument to its end, which the nested run reads again
// as words: a typed word that would begin with '-' ("typed text not allowed as an option:
// %s"), a typed blank or double quote ("typed text not allowed in command: %s"), and the
// path rule.
bool typed_name_refused(const Pasted* pasted, char* argument);

// The command line to run for line, which lies inside the text that pasted describes: line
// itself when the record is not locked; else a copy in *held with each typed value quoted for
// the shell, or nullptr after the refusal's message (a shell-active character, an option, a
// path, a quoted line too long).
const char* typed_command_line(const Pasted* pasted, const char* line, std::unique_ptr<char[]>* held);

// The text that a message shows for a position in a substituted line: under MENURUN_SECURE
// the whole line as the data file has it (references unexpanded, so no environment value is
// shown), else the position itself.
const char* line_as_shown(const Pasted* pasted, const char* p);
