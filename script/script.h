// The script record and the form of its command handlers.
#pragma once
#include <cstdint>
#include <memory>

#include "lex/limits.h"
#include "vars/expand.h"
#include "vars/value.h"

struct Script {
    char name[VARIABLE_NAME_SIZE];  // variable that receives the return value; may be empty
    Value* return_value;            // that variable's Value at load time; not owned
    std::unique_ptr<char[]> lines;  // the line store: NUL-ended lines, then one more NUL
    int16_t capacity;
    int16_t line_count;
    int16_t current_line;
    Pasted pasted;  // what the substitution of the current line pasted of typed values
    // Where each stored line starts in the store, then the numbers of the label lines in
    // store order, then the command index of each line's first word (-1 for a label), then
    // where each label's name starts in the store and its length, in the order of the label
    // lines: 2 * line_count + 3 * label_count entries. (A stored line changes only in the
    // letter case of names while the script runs, so the lengths stay right.) nullptr when
    // no memory could be had for it: lines and labels are then found by walking the store.
    std::unique_ptr<int16_t[]> line_index;
    int16_t label_count;
    // The pieces of every stored line as substitution reads it (split_text): line k has
    // pieces piece_starts[k] up to piece_starts[k + 1]. A line is substituted afresh each time
    // it runs, from its pieces rather than by reading it again. nullptr when no memory could
    // be had for them: lines are then substituted by reading them.
    std::unique_ptr<TextPiece[]> pieces;
    std::unique_ptr<int32_t[]> piece_starts;
};

// A command handler: p is just after the keyword and its blanks. Returns where the run goes
// on (further along the line, or its end), or nullptr to end the run. script may be nullptr
// (the menu parser's set line).
using CommandHandler = char* (*)(Script* script, char* p);
