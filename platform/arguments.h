// The program's command-line arguments as the system's text, UTF-8: where the C library
// hands them over in another form (Windows gives main its ANSI code page), they are taken
// again from the system's own UTF-16 command line. Elsewhere nothing changes.
#pragma once

void arguments_as_text(int* argc, char*** argv);

#if !defined(_WIN32)
inline void arguments_as_text(int*, char***) {}
#endif
