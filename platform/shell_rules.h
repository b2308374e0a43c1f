// How each platform's command interpreter and paths read typed text pasted into a line:
// pure functions over a text and the spans of it that were typed, one form for sh (POSIX)
// and one for cmd.exe (Windows), both built everywhere so that each can be tested anywhere.
// The locked-down run asks them through the typed-text record (vars/typed_text.h).
#pragma once
#include <cstddef>
#include <cstdint>

// Where typed text lies in a text: from start up to end, as offsets from its first
// character. An empty span (start == end) marks where an empty typed value was pasted.
struct TypedSpan {
    std::size_t start;
    std::size_t end;
};

// Whose shell and whose paths: sh and '/' paths, or cmd.exe and drive paths with '\' or '/'.
enum SystemForm : uint8_t { FORM_POSIX = 0, FORM_WINDOWS = 1 };
// The form of the system this program is built for.
SystemForm sys_form();

// The characters by which typed text could change what the form's shell runs, however it is
// quoted: sh's ; & | ` $ ( ) < > and newline; cmd's & | < > ^ % ! ( ) " and newline.
const char* shell_active_characters(SystemForm form);

// Why a typed span may not go into a command line or a path as it stands.
enum TypedRefusal : uint8_t {
    TYPED_ALLOWED = 0,
    TYPED_SHELL_ACTIVE,  // it holds one of shell_active_characters
    TYPED_OPTION,        // it would begin a shell word with '-' (on Windows also '/')
    TYPED_PATH,          // `..` as a path component, or a leading '/' ('\' or a drive on Windows)
    TYPED_TOO_LONG,      // the quoted line does not fit its buffer
};
struct TypedCheck {
    TypedRefusal refusal;
    std::size_t span;  // the index of the span refused
};

// The size of a buffer that holds any quoting of a line of length bytes with count spans,
// its NUL included.
std::size_t quoted_command_size(std::size_t length, std::size_t count);
// Writes line (length bytes, its spans in ascending order) into out (size bytes, always
// terminated) with each typed span quoted so that the form's shell reads it as literal text
// inside the one word where the line put it, by the quote state of the line's own
// characters at that point. sh: outside the line's quotes in single quotes; inside its
// double quotes with " and \ escaped; inside its single quotes each ' closed and reopened.
// cmd: outside the line's double quotes inside double quotes of its own; inside them as it
// is. A span after the line's own escape (sh's \, cmd's ^) gives its first character to that
// escape. An empty span gives an empty word ('' or ""). Refuses (out then holds nothing
// useful) a span holding a shell-active character, or one that would begin a word with an
// option character.
TypedCheck quote_typed_command(SystemForm form, const char* line, std::size_t length, const TypedSpan* spans,
                               std::size_t count, char* out, std::size_t size);

// Whether typed text reaches outside the folder the text puts it in: a span that begins with
// '/' (on Windows also '\' or a drive such as C:), or a path component `..` that holds typed
// text (on Windows any component of dots and blanks with two dots or more, which the system
// reads as `..`). Components end at the separators and at the text's own blanks and quotes;
// typed blanks and quotes are part of a component. spans in ascending order.
TypedCheck typed_path_check(SystemForm form, const char* text, std::size_t length, const TypedSpan* spans,
                            std::size_t count);
