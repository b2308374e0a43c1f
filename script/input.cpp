// The input commands and the nested runs of a script.
#include "script/input.h"

#include <iterator>

#include "base/memory.h"
#include "console/console.h"
#include "console/keys.h"
#include "datafile/reader.h"
#include "lex/words.h"
#include "platform/system.h"
#include "program/run_state.h"
#include "script/editor.h"
#include "text/letter_case.h"
#include "text/utf8.h"
#include "vars/commands.h"
#include "vars/variables.h"
#include "video/message.h"
#include "video/video.h"

namespace {

const char* const getchar_words[] = {"letter", "lowercase", "uppercase", "number", ""};
enum GetcharWord {
    GETCHAR_LETTER, GETCHAR_LOWERCASE, GETCHAR_UPPERCASE, GETCHAR_NUMBER, GETCHAR_WORD_COUNT
};
static_assert(std::size(getchar_words) - 1 == GETCHAR_WORD_COUNT);

// Applies the option words from p on to ch, in their order: conversions change what the
// later tests see. False when a test refuses the character. Unknown words do nothing. The
// words are stepped as read_getchar_words stepped them (a typed blank ends no word), so a
// typed value never adds an option word. The letters are those of every alphabet, in their
// case by Unicode's simple mapping (text/letter_case.h); the digits are 0 to 9.
bool apply_getchar_words(const Pasted* pasted, char* p, uint32_t* ch) {
    for (; *p != '\0'; p = line_next_word(pasted, p)) {
        switch (lookup_word(p, getchar_words)) {
            case GETCHAR_LETTER:
                if (!unicode_letter(*ch)) return false;
                break;
            case GETCHAR_NUMBER:
                if (*ch < '0' || *ch > '9') return false;
                break;
            case GETCHAR_LOWERCASE: *ch = unicode_lower(*ch); break;
            case GETCHAR_UPPERCASE: *ch = unicode_upper(*ch); break;
            default: break;
        }
    }
    return true;
}

// Echoes a typed character on the standard output: an extended key's character code 0 as
// that byte, as the keyboard gave it, and any other character as the system's own text, so
// that where the stream is not the screen it goes out in the locale's form (in an 8-bit
// locale a typed byte goes back out as itself).
void echo_character(uint32_t ch) {
    char text[UTF8_CHAR_MAX + 1] = {};
    utf8_encode_char(ch, text);
    if (ch == 0) {
        sys_write(STREAM_OUT, text, 1);
    } else {
        sys_print_text(STREAM_OUT, "%s", text);
    }
}

// Stores text as a string under the variable named at name: its first word, or the content
// of a double-quoted text; empty when the text begins with a blank. Nothing is stored when
// the string cannot be allocated (read_string_value has reported it).
void store_string(char* name, char* text) {
    Value value{};
    value.kind = VALUE_STR;
    value.typed = true;
    read_string_value(text, &value);
    if (value.string_value) set_variable(name, std::move(value));
}

// The cursor of an input command: *saved as it stands, to be put back, and *input the same
// with the input look.
void take_input_cursor(CursorState* input, CursorState* saved) {
    scr_get_cursor(input);
    *saved = *input;
    input->look = INPUT_LOOK;
}

bool holds_blank(const char* text) {
    for (; *text != '\0'; ++text)
        if (is_blank(*text)) return true;
    return false;
}

// The record of the script's line, or nullptr for a handler called without a script.
const Pasted* line_record(Script* script) { return script != nullptr ? &script->pasted : nullptr; }

// Runs {mode, rest of the line} as a nested run; its result is not used. A name argument
// that the lock-down refuses (a typed option, blank, quote or path) is not run, and the
// script ends (nullptr).
char* run_nested_section(Script* script, const char* mode, char* p) {
    char* end = end_of_line(p);
    if (script != nullptr && typed_name_refused(&script->pasted, p)) return nullptr;
    start_nested_run(mode, p, line_as_shown(line_record(script), p));
    return end;
}

// Whether the text that getstring stores of the field (read_string_value's word) is empty:
// an empty field, a lone double quote or "", a text that begins with a blank.
bool stores_empty(char* text) {
    char* start = nullptr;
    char* end = nullptr;
    word_bounds(text, &start, &end);
    return start == end;
}

}  // namespace

int16_t read_getchar_words(char* p, const Pasted* pasted) {
    for (char* q = p; *q != '\0'; q = line_next_word(pasted, q)) {
        if (lookup_word(q, getchar_words) < 0)
            show_messagef("warning: unknown getchar keyword: %s", line_as_shown(pasted, q));
        else if (typed_keyword(pasted, q))
            return -1;  // an option word is a keyword: never taken from typed text
    }
    return 0;
}

int16_t read_getstring_words(char* p, GetstringWords* options, const Pasted* pasted) {
    for (char* q = p; *q != '\0';) {
        char* word = q;
        if (word_is(q, "length")) {
            q = line_next_word(pasted, q);
            options->length = 0;
            line_read_number(pasted, q, &options->length);
        } else if (word_is(q, "uppercase")) {
            options->convert = 1;
        } else if (word_is(q, "lowercase")) {
            options->convert = 2;
        } else if (word_is(q, "wordonly")) {
            options->word_only = true;
        } else if (word_is(q, "allownull")) {
            options->allow_null = true;
        } else {
            show_messagef("warning: unknown getstring keyword: %s", line_as_shown(pasted, q));
            word = nullptr;
        }
        // An option word is a keyword: never taken from typed text.
        if (word != nullptr && typed_keyword(pasted, word)) return -1;
        q = line_next_word(pasted, q);
    }
    if (options->length > 0) return 0;
    show_message("error: 0 zero string length");
    return -1;
}

// getchar NAME [letter|lowercase|uppercase|number]...: waits for a key that the option words
// accept, echoing every key tried on the standard output at the same cell, and stores it as
// a one-character string, the character's UTF-8 form. Option words that are none of the
// four are reported once, before the first key, and otherwise ignored.
char* cmd_getchar(Script* script, char* p) {
    const Pasted* pasted = line_record(script);
    char* name = p;
    if (typed_variable_name(pasted, name)) return nullptr;
    char* words = line_next_word(pasted, p);
    if (read_getchar_words(words, pasted) < 0) return nullptr;

    CursorState input, saved;
    take_input_cursor(&input, &saved);
    uint32_t ch = 0;
    for (;;) {
        scr_set_cursor(&input);
        ch = key_character(con_key_read());
        echo_character(ch);
        if (ch == 0) continue;  // extended keys have no character
        if (apply_getchar_words(pasted, words, &ch)) break;
    }
    char text[UTF8_CHAR_MAX + 1] = {};
    utf8_encode_char(ch, text);
    store_string(name, text);
    scr_set_cursor(&saved);
    return end_of_line(p);
}

// getstring NAME [length N] [uppercase|lowercase] [wordonly] [allownull]: edits a field of N
// cells at the cursor until its text is accepted and stores its first word. Ends the run
// (nullptr) when the length is missing, 0 or negative, when the buffer cannot be had, and
// when the user cancels the field.
char* cmd_getstring(Script* script, char* p) {
    const Pasted* pasted = line_record(script);
    char* name = p;
    if (typed_variable_name(pasted, name)) return nullptr;
    GetstringWords options{};
    if (read_getstring_words(line_next_word(pasted, p), &options, pasted) < 0) return nullptr;
    int16_t length = options.length;
    int16_t convert = options.convert;
    bool word_only = options.word_only;
    bool allow_null = options.allow_null;
    std::unique_ptr<char[]> buffer = alloc_text(field_buffer_size(length));
    if (!buffer) {
        show_message("error: no memory for word buffer");
        return nullptr;
    }
    CursorState input, saved;
    take_input_cursor(&input, &saved);
    scr_set_cursor(&input);
    for (;;) {
        if (edit_field(buffer.get(), length, &input) < 0) {
            scr_set_cursor(&saved);
            return nullptr;
        }
        if (convert == 1) upper_string(buffer.get());
        if (convert == 2) lower_string(buffer.get());
        // A field that requires input never yields nothing: a text that stores the empty
        // string is refused as an empty one is.
        if (!allow_null && stores_empty(buffer.get())) {
            show_message("Input is required");
        } else if (word_only && holds_blank(buffer.get())) {
            show_message("Spaces are not allowed");
        } else {
            break;
        }
    }
    store_string(name, buffer.get());
    scr_set_cursor(&saved);
    return end_of_line(p);
}

char* cmd_runmenu(Script* script, char* p) { return run_nested_section(script, "menu", p); }

char* cmd_runscript(Script* script, char* p) { return run_nested_section(script, "script", p); }
