// The program's limits: the fixed sizes of its buffers and records, the nesting depth, and
// the 16-bit range of the data language's numbers.
#pragma once
#include <cstdint>

constexpr int16_t LINE_BUFFER_SIZE = 512;     // a data file line and its terminator
constexpr int16_t SUBLINE_SIZE = 512;         // a script line after substitution
constexpr int16_t LABEL_BUFFER_SIZE = 512;    // an entry label after substitution
constexpr int16_t NAME_BUFFER_SIZE = 512;     // a nested menu or script name after substitution
constexpr int16_t MESSAGE_BUFFER_SIZE = 512;  // a formatted message line
constexpr int16_t FORMAT_BUFFER_SIZE = 200;   // a formatted display value
constexpr int16_t PATH_BUFFER_SIZE = 260;     // a path or a directory
constexpr int16_t COMMAND_BUFFER_SIZE = 260;  // an entry's command line after substitution
constexpr int16_t SCRIPT_STORE_SIZE = 16000;  // the line store of a script, at most
constexpr int16_t MENU_NAME_SIZE = 80;
constexpr int16_t HOTKEY_MENU_SIZE = 88;
constexpr int16_t VARIABLE_NAME_SIZE = 80;
constexpr int16_t NESTING_LIMIT = 32;  // nested runs beyond this fail as without memory

// Every wrap of a 16-bit value of the data language goes through here.
constexpr int16_t wrap16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
