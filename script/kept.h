// The kept form of a script's lines: the commands of each line whose meaning substitution
// cannot change, read once at load and run without substituting and reading the line.
#pragma once

#include "script/script.h"

// Reads every stored line of a loaded script into its kept form where it has one. The
// script has its store. Without memory for it the lines are read as text.
void keep_lines(Script* script);
// Runs the current line from its kept form and gives true; false, having run nothing, when
// the line has none or a reference on it gives anything but an integer that was not typed:
// the line is then substituted and read as text. A goto of the line makes its label line
// the current line. stored is the current line in the store, subline the run's subline,
// used as scratch.
bool run_kept_line(Script* script, char* stored, char* subline);
