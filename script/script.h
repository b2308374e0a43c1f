// The script record and the form of its command handlers.
#pragma once
#include <cstdint>
#include <memory>

#include "program/limits.h"
#include "vars/commands.h"
#include "vars/expand.h"
#include "vars/value.h"

// The first command of a stored line as the line index keeps it: the index into the command
// table, or one of these.
constexpr int16_t LINE_IS_LABEL = -1;       // a label line: its first word is no keyword
constexpr int16_t COMMAND_NOT_INDEXED = -2; // the index does not know it: look the word up

// Where a stored line starts in the store, and the command of its first word.
struct IndexedLine {
    int16_t start;
    int16_t command;  // as lookup_word gives it over the command table, or LINE_IS_LABEL
};
// A label line: its number, and where its name starts in the store and the name's length. (A
// stored line changes only in the letter case of names while the script runs, so they stay
// right.)
struct IndexedLabel {
    int16_t line;
    int16_t name_start;
    int16_t name_length;
};
// Where the lines and labels of a loaded script are, taken once at load. lines is nullptr
// when no memory could be had for it: lines and labels are then found by walking the store.
struct LineIndex {
    std::unique_ptr<IndexedLine[]> lines;   // one for each stored line
    std::unique_ptr<IndexedLabel[]> labels; // the label lines in store order
    int16_t label_count;
};

// The kept form of a stored line: what its words mean, read once at load, for the lines
// whose meaning substitution cannot change. Every word of such a line is a literal word
// (none of the characters that substitution reads, nor a double quote), which substitution
// copies as it stands, or a whole-word reference in an argument's place; keywords, labels,
// conditions and set's name are literal. At run time each reference must give an integer
// that was not typed (one word of digits, which cannot add or remove a word nor take a
// keyword's place); otherwise the line is substituted and read as text.
enum KeptCommandKind : uint8_t {
    KEPT_SET,      // set NAME [type int] NUMBER [+|- NUMBER]...
    KEPT_IF_SAME,  // if [not] issame A B, then the commands after it
    KEPT_GOTO,     // goto LABEL, the label found at load
};
// An argument word: where it stands in its line, or for a reference where its name does.
struct KeptWord {
    int16_t start;
    int16_t end;
    bool reference;
};
struct KeptCommand {
    KeptCommandKind kind;
    bool flag;       // set: "type int" written; if: "not" written
    int32_t word;    // set: its name, then its numbers; if: its two words
    int16_t count;   // set: how many numbers
    int16_t target;  // goto: the label line
};
struct KeptLine {
    bool kept;              // false: the line is read as text
    int16_t command_count;  // 0 for a label line
    int32_t first_command;
    int32_t first_word;
    int16_t word_count;
};
// nullptr lines when the script has no kept form (switched off, or no memory for it).
struct KeptLines {
    std::unique_ptr<KeptLine[]> lines;
    std::unique_ptr<KeptCommand[]> commands;
    std::unique_ptr<KeptWord[]> words;
    // Beside each word: a number word's sign and value (a reference's value is written there
    // when the line runs), as set_numbers takes them.
    std::unique_ptr<SetNumber[]> numbers;
};

struct Script {
    // The variable that receives the return value; may be empty.
    char return_name[VARIABLE_NAME_SIZE];
    Value* return_value;            // that variable's Value at load time; not owned
    std::unique_ptr<char[]> lines;  // the line store: NUL-ended lines, then one more NUL
    int16_t capacity;
    int16_t line_count;
    int16_t current_line;
    Pasted pasted;  // what the substitution of the current line pasted of typed values
    LineIndex line_index;
    KeptLines kept;
};

// A command handler: p is just after the keyword and its blanks. Returns where the run goes
// on (further along the line, or its end), or nullptr to end the run. script may be nullptr
// (the menu parser's set line).
using CommandHandler = char* (*)(Script* script, char* p);
