// Substitution of variable references ($name, ${name}, %name%) and the literal forms.
#pragma once
#include <cstddef>

// Expands source into dest (size bytes, always terminated). source is writable: names are
// ended with a NUL while they are looked up, and undefined names are left upper-cased.
void expand_text(char* dest, std::size_t size, char* source);
