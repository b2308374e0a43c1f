// The key names of menurun-tool sim --keys: a blank-separated list of names, single
// characters and double-quoted texts, turned into the key codes a keyboard would give.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "console/keys.h"

// The key code of one name (Up, F5, C-a, A-x, Space, ...), or 0 when it is none. A name of
// one character (one UTF-8 character) is that character typed, as a terminal gives it: a
// character beyond ASCII marked, none for one that one cell cannot hold.
KeyCode key_for_name(const char* name, std::size_t length);

// Hands the key of every name of the list to on_key, in order; a double-quoted text gives
// the keys of its characters, \" and \\ standing for " and \. Returns true, or false with
// the offending name (or the unterminated text) written into error (size bytes).
bool parse_key_names(const char* list, const std::function<void(KeyCode)>& on_key, char* error,
                     std::size_t size);
