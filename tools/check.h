// menurun-tool check: reads every menu and script section of a data file as a run would and
// reports what a run would show, and the mistakes that a run passes over in silence, each
// with the file and the line it concerns.
#pragma once
#include <cstdio>

struct CheckCounts {
    long file_bytes;     // the size of the data file, which is read once
    long section_bytes;  // the bytes that the section readers took, all sections together
    int sections;        // the menu and script sections checked
    int diagnostics;     // the lines reported
};

// Checks the data file at path and writes each diagnostic to out (nothing when out is
// nullptr) as "FILE:LINE: KIND NAME: message", in the glyphs the screen shows for its bytes.
// Returns 0 when nothing was reported, 1 when something was, 2 when the file cannot be read
// as a data file (reported on standard error, unless out is nullptr: nothing is printed
// then). counts, when given, receives the figures.
int check_data_file(const char* path, FILE* out, CheckCounts* counts);
