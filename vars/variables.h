// The variable store: one list for the whole process, in order of creation, with the
// environment as the fallback for names that are not defined.
#pragma once
#include <cstdint>
#include <memory>

#include "program/limits.h"
#include "vars/value.h"

struct Variable {
    char name[VARIABLE_NAME_SIZE];  // letter case of the last set_variable
    Value value;
    std::unique_ptr<Variable> next;
};

// The first record of the list, or nullptr when it is empty; each record's next is the
// one created after it. The records stay until free_variables.
Variable* first_variable();

// The Value of the variable named by the first word at name, or nullptr. A name that is
// not in the list is upper-cased in place and, when the environment holds it, imported as
// a new string variable. The pointer stays valid until free_variables.
Value* find_variable(char* name);
// As find_variable; also tells whether the variable's stored name is the name at name as
// it stands, letter case included: storing under that name then changes only its Value.
Value* find_variable_named(char* name, bool* named_as_stored);
// The Value of the variable in the list named by the first word at name, or nullptr; unlike
// find_variable it changes nothing: the name stays as written and the environment is not
// asked. A variable it finds is the one find_variable finds.
const Value* peek_variable(const char* name);
// Stores value under the first word (or quoted content) at name, taking over its string
// (moved out only when stored). 1 when stored, 0 when no record could be had. A name is
// stored cut to VARIABLE_NAME_SIZE - 1 characters, and names are compared over that many
// characters of the name sought, so a long name is found again by itself.
int16_t set_variable(char* name, Value&& value);
// As set_variable, giving the Value that now holds the value, or nullptr when no record
// could be had. The same name stored again goes to that Value: storing there with
// assign_value is storing under the name.
Value* store_variable(char* name, Value&& value);
// Puts value into a variable's Value, its string taken over (moved out only for a string).
void assign_value(Value* stored, Value&& value);
// Puts an integer into a variable's Value, as assign_value does with an integer Value.
inline void assign_number(Value* stored, int16_t number, bool typed, bool holds_untyped) {
    stored->kind = VALUE_INT;
    stored->int_value = number;
    stored->typed = typed;
    stored->holds_untyped = holds_untyped;
    stored->string_value.reset();
}
// Frees every record without recursion; the list is empty afterwards.
void free_variables();
// Takes the whole list aside while it lives, leaving the store empty; when it goes, what was
// stored meanwhile is freed and the list is given back as it was: the same records in the
// same order, so every Value* into them holds again.
class VariablesGuard {
public:
    VariablesGuard();
    VariablesGuard(const VariablesGuard&) = delete;
    VariablesGuard& operator=(const VariablesGuard&) = delete;
    ~VariablesGuard();

private:
    std::unique_ptr<Variable> saved_;
};
// One message window per variable, in order of creation; a line longer than 81 characters
// is cut.
void dump_variables();
