// The program's command-line arguments as the system's text, UTF-8: where the C library
// hands them over in another form (Windows gives main its ANSI code page), they are taken
// again from the system's own UTF-16 command line, and an argument /?, which asks a Windows
// program for its usage, is read as --help. Elsewhere nothing changes.
#pragma once

void arguments_as_text(int* argc, char*** argv);
// Standard input and output carry bytes as they are: where the C library would turn a line
// feed into CR LF and stop at Ctrl-Z (Windows's text streams), it no longer does.
void standard_streams_as_bytes();

#if !defined(_WIN32)
inline void arguments_as_text(int*, char***) {}
inline void standard_streams_as_bytes() {}
#endif
