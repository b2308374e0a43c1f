// menurun-tool check's parts: the state of one check, which its section walker holds and its
// lint rules and printer read, and the places in the file that a diagnostic names.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "datafile/reader.h"
#include "records/menu.h"

namespace checking {

// One menu or script section of the file, as a run finds it.
struct Section {
    int16_t kind;
    std::string name;             // the first word after the section word
    std::size_t offset;           // where its header line starts
    bool checked;                 // a run can reach it: no earlier section shadows it
};

struct Diagnostic {
    long line;
    std::string text;
    bool lint;  // found by check itself, not a message of the run: it follows those of its line
};

// A goto of a script, checked against the loaded script's labels once the whole section
// has been read.
struct Jump {
    long line;
    std::string target;
};

struct Checker {
    const char* path;
    const char* data;
    std::size_t size;
    std::vector<std::size_t> newlines;  // the offset of every newline of the file
    std::vector<Section> sections;
    std::unordered_set<std::string> names[SECTION_KINDS];  // section names by kind, as name_key gives them
    // The variables that some line sets (set, getchar, getstring), as name_key gives them;
    // assigned_unknown when a name is given by substitution.
    std::unordered_set<std::string> assigned;
    bool assigned_unknown;
    // The section being read: its stream over the file's bytes and where that stream starts.
    FILE* reading;
    std::size_t reading_base;
    long lint_line;                    // the line the author's checks are looking at
    std::vector<Diagnostic> found;     // the diagnostics of the current section
    // What the watches of the section being read gathered: the gotos of a script, the lines
    // of a menu that the parser took for comments, the action words of the item line being
    // read, and the newest function-key binding already judged.
    std::vector<Jump> jumps;
    std::unordered_set<long> comment_lines;
    int item_actions;
    const MenuHotkey* judged_binding;
    // Each entry of the menu being read with the line that made it, and the newest one noted.
    std::vector<std::pair<const MenuItem*, long>> entry_lines;
    const MenuItem* last_entry;
    FILE* out;
    int diagnostics;
};

// The check under way; set by check_data_file for the time of one check.
extern Checker* checker;

// The number of the file line that holds the byte before offset end: the line the reader
// had just read when it had taken the bytes up to end.
long line_at(std::size_t end);

// The line that the section's reader has just read.
long reader_line();

// A mistake that check finds itself, on the line it is looking at unless told another.
void add(long line, std::string text);

}  // namespace checking
