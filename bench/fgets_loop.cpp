// The baseline of the section lookup: reads a file to its end with fgets into a buffer of
// the data file reader's size, and does nothing else. With a line count it stops after
// that many lines, so that two runs give the cost of the lines between them.
//   fgets_loop FILE [LINES]
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    long limit = argc > 2 ? std::atol(argv[2]) : -1;
    FILE* f = std::fopen(argv[1], "r");
    if (!f) return 1;
    char line[512];
    long lines = 0;
    while ((limit < 0 || lines < limit) && std::fgets(line, sizeof line, f)) ++lines;
    std::fclose(f);
    return lines > 0 ? 0 : 1;
}
