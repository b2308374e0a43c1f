// The switch of the program's fast paths: each one only finds sooner what the plain path it
// shortcuts finds, so a run with them off must give the same screens, commands, statuses and
// variables. Tests and fuzz targets turn them off to compare; a run keeps them all on.
#pragma once
#include <array>
#include <bit>

struct FastPaths {
    bool name_index = true;   // variables: the hash index and the record found last
    bool line_index = true;   // scripts: where lines, labels and first commands are
    bool kept_lines = true;   // scripts: the commands of a line read once and kept
};

inline FastPaths fast_paths;  // read when a script is loaded and a variable looked up

// Every fast path off, whatever paths the record holds: each field is a bool that is false
// for the plain path, so the record made of zero bytes takes the plain path everywhere.
constexpr FastPaths plain_paths() {
    return std::bit_cast<FastPaths>(std::array<unsigned char, sizeof(FastPaths)>{});
}
