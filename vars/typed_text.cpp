// The typed text of a substituted line and the questions its readers ask.
#include "vars/typed_text.h"

#include <cstring>

#include "base/memory.h"
#include "lex/words.h"
#include "platform/system.h"
#include "text/utf8.h"
#include "video/message.h"

namespace {

bool is_locked(const Pasted* pasted) { return pasted != nullptr && pasted->locked && pasted->text != nullptr; }

// The offset of p in the record's text; false for a position outside it.
bool offset_of(const Pasted* pasted, const char* p, std::size_t* offset) {
    auto text = reinterpret_cast<std::uintptr_t>(pasted->text);
    auto at = reinterpret_cast<std::uintptr_t>(p);
    if (at < text || at - text > pasted->text_length) return false;
    *offset = at - text;
    return true;
}

// The character at p was typed.
bool typed_character(const Pasted* pasted, const char* p) {
    std::size_t at = 0;
    if (!offset_of(pasted, p, &at)) return false;
    for (std::size_t i = 0; i < pasted->span_count; ++i)
        if (pasted->spans[i].start <= at && at < pasted->spans[i].end) return true;
    return false;
}

// An empty typed value was pasted at p.
bool empty_value_at(const Pasted* pasted, const char* p) {
    std::size_t at = 0;
    if (!offset_of(pasted, p, &at)) return false;
    for (std::size_t i = 0; i < pasted->span_count; ++i)
        if (pasted->spans[i].start == at && pasted->spans[i].end == at) return true;
    return false;
}

// Typed text from start up to end, or an empty typed value from start to end inclusive.
bool typed_touching(const Pasted* pasted, const char* start, const char* end) {
    std::size_t from = 0;
    std::size_t to = 0;
    if (!offset_of(pasted, start, &from) || !offset_of(pasted, end, &to)) return false;
    for (std::size_t i = 0; i < pasted->span_count; ++i) {
        const TypedSpan& span = pasted->spans[i];
        if (span.start == span.end ? from <= span.start && span.start <= to : span.start < to && from < span.end)
            return true;
    }
    return false;
}

// The spans from from up to end, as offsets from from, cut to that range; returns how many.
std::size_t spans_within(const Pasted* pasted, const char* from, const char* end, TypedSpan* out) {
    std::size_t start = 0;
    std::size_t stop = 0;
    if (!offset_of(pasted, from, &start) || !offset_of(pasted, end, &stop)) return 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < pasted->span_count; ++i) {
        TypedSpan span = pasted->spans[i];
        bool empty = span.start == span.end;
        // A span that only touches the range's edge is outside it; an empty value on the
        // edge is inside.
        if (empty ? span.start < start || span.start > stop : span.end <= start || span.start >= stop) continue;
        if (span.start < start) span.start = start;
        if (span.end > stop) span.end = stop;
        out[n++] = TypedSpan{span.start - start, span.end - start};
    }
    return n;
}

// The refusals' messages, each followed by the typed text.
constexpr const char* AS_COMMAND = "error: typed text not allowed as a command: ";
constexpr const char* IN_COMMAND = "error: typed text not allowed in command: ";
constexpr const char* AS_OPTION = "error: typed text not allowed as an option: ";
constexpr const char* AS_PATH = "error: typed text not allowed as a path: ";

// Whether typed text from start up to end is a value that holds untyped text (an empty
// value holds none).
bool holds_untyped_within(const Pasted* pasted, const char* start, const char* end) {
    std::size_t from = 0;
    std::size_t to = 0;
    if (pasted->holds_untyped == 0 || !offset_of(pasted, start, &from)) return false;
    if (!offset_of(pasted, end, &to)) to = pasted->text_length;
    for (std::size_t i = 0; i < pasted->span_count; ++i)
        if ((pasted->holds_untyped >> i & 1) != 0 && pasted->spans[i].start < to && from < pasted->spans[i].end)
            return true;
    return false;
}

// Shows the message with the line as the data file has it, when the typed text from start
// up to end holds untyped text that the message would otherwise show; true then.
bool refuse_as_written(const Pasted* pasted, const char* message, const char* start, const char* end) {
    if (!holds_untyped_within(pasted, start, end)) return false;
    show_messagef("%s%s", message, pasted->source != nullptr ? pasted->source : "");
    return true;
}

// Shows the message with the typed text of the span (as offsets from base) alone.
void refuse(const Pasted* pasted, const char* message, const char* base, const TypedSpan& span) {
    if (refuse_as_written(pasted, message, base + span.start, base + span.end)) return;
    std::size_t n = span.end > span.start ? span.end - span.start : 0;
    std::unique_ptr<char[]> text = alloc_text(n + 1);
    if (text) std::memcpy(text.get(), base + span.start, n);
    show_messagef("%s%s", message, text ? text.get() : "");
}

// Shows the message with the typed text from from up to end alone (all of its spans there).
void refuse_range(const Pasted* pasted, const char* message, const char* from, const char* end) {
    if (refuse_as_written(pasted, message, from, end)) return;
    TypedSpan spans[PASTED_SPAN_LIMIT];
    std::size_t n = spans_within(pasted, from, end, spans);
    std::size_t length = 0;
    for (std::size_t i = 0; i < n; ++i) length += spans[i].end - spans[i].start;
    std::unique_ptr<char[]> text = alloc_text(length + 1);
    if (text) {
        char* d = text.get();
        for (std::size_t i = 0; i < n; ++i) {
            std::memcpy(d, from + spans[i].start, spans[i].end - spans[i].start);
            d += spans[i].end - spans[i].start;
        }
    }
    show_messagef("%s%s", message, text ? text.get() : "");
}

}  // namespace

bool pasted_typed_within(const Pasted* pasted, const char* start, const char* end) {
    if (pasted == nullptr || !pasted->typed || pasted->text == nullptr) return false;
    std::size_t first = 0;
    std::size_t last = 0;
    if (!offset_of(pasted, start, &first) || first == pasted->text_length) return false;
    if (!offset_of(pasted, end, &last)) last = pasted->text_length;
    for (std::size_t i = 0; i < pasted->span_count; ++i)
        if (pasted->spans[i].start < last && first < pasted->spans[i].end) return true;
    return false;
}

char* line_skip_blanks(const Pasted* pasted, char* p) {
    if (!is_locked(pasted)) return skip_blanks(p);
    while (is_blank(*p) && !typed_character(pasted, p) && !empty_value_at(pasted, p)) ++p;
    return p;
}

char* line_word_end(const Pasted* pasted, char* p) {
    if (!is_locked(pasted)) return skip_nonblanks(p);
    while (*p != '\0' && (!is_blank(*p) || typed_character(pasted, p))) ++p;
    return p;
}

char* line_skip_after(const Pasted* pasted, char* end) {
    if (!is_locked(pasted)) return skip_blanks(end);
    // The blank that ended the word goes first: an empty typed value there is that word's.
    if (is_blank(*end) && !typed_character(pasted, end)) ++end;
    return line_skip_blanks(pasted, end);
}

char* line_next_word(const Pasted* pasted, char* p) {
    if (!is_locked(pasted)) return next_word(p);
    return line_skip_after(pasted, line_word_end(pasted, line_skip_blanks(pasted, p)));
}

char* line_word_bounds(const Pasted* pasted, char* p, char** content_start, char** content_end) {
    if (!is_locked(pasted)) return word_bounds(p, content_start, content_end);
    // A word that begins with a typed value, an empty one too, is no quoted text: the data
    // file's quote after it is inside the word.
    if (*p == '"' && !typed_character(pasted, p) && !empty_value_at(pasted, p)) {
        char* q = p + 1;
        while (*q != '\0' && (*q != '"' || typed_character(pasted, q))) ++q;
        *content_start = p + 1;
        *content_end = q;
        return *q == '"' ? q + 1 : q;
    }
    *content_start = p;
    *content_end = line_word_end(pasted, p);
    return *content_end;
}

// As word_length: a quoted text counts its opening quote.
int16_t line_word_length(const Pasted* pasted, char* p) {
    if (!is_locked(pasted)) return word_length(p);
    char* start = nullptr;
    char* end = nullptr;
    line_word_bounds(pasted, p, &start, &end);
    std::ptrdiff_t n = end - p;
    return n > INT16_MAX ? INT16_MAX : static_cast<int16_t>(n);
}

char* line_copy_word_n(const Pasted* pasted, char* d, std::size_t size, char* p) {
    if (!is_locked(pasted)) return copy_word_n(d, size, p);
    char* start = nullptr;
    char* end = nullptr;
    char* after = line_word_bounds(pasted, p, &start, &end);
    if (size == 0) return after;
    std::size_t n = utf8_cut(start, static_cast<std::size_t>(end - start), size - 1);
    std::memcpy(d, start, n);
    d[n] = '\0';
    return after;
}

char* line_read_number(const Pasted* pasted, char* p, int16_t* number) {
    if (!is_locked(pasted)) return skip_blanks(skip_nonblanks(read_number16(p, number)));
    char* start = line_skip_blanks(pasted, p);
    char* end = line_word_end(pasted, start);
    // The number is read inside its word: a NUL at the word's end for the reading.
    char ending = *end;
    *end = '\0';
    *number = 0;
    read_number16(start, number);
    *end = ending;
    return line_skip_after(pasted, end);
}

bool line_word_typed(const Pasted* pasted, char* p) {
    if (!is_locked(pasted)) return false;
    char* start = line_skip_blanks(pasted, p);
    return typed_touching(pasted, start, line_word_end(pasted, start));
}

bool line_word_empty_typed(const Pasted* pasted, char* p) {
    if (!is_locked(pasted)) return false;
    char* start = line_skip_blanks(pasted, p);
    return line_word_end(pasted, start) == start && empty_value_at(pasted, start);
}

bool typed_keyword(const Pasted* pasted, char* p) {
    if (!line_word_typed(pasted, p)) return false;
    char* start = line_skip_blanks(pasted, p);
    refuse_range(pasted, AS_COMMAND, start, line_word_end(pasted, start));
    return true;
}

bool typed_path(const Pasted* pasted, const char* from, const char* end) {
    if (!is_locked(pasted)) return false;
    TypedSpan spans[PASTED_SPAN_LIMIT];
    std::size_t n = spans_within(pasted, from, end, spans);
    TypedCheck check = typed_path_check(sys_form(), from, static_cast<std::size_t>(end - from), spans, n);
    if (check.refusal == TYPED_ALLOWED) return false;
    refuse(pasted, AS_PATH, from, spans[check.span]);
    return true;
}

namespace {

// The first span from from up to end that holds a blank or a double quote, or count.
std::size_t span_with_blank(const char* from, const TypedSpan* spans, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t k = spans[i].start; k < spans[i].end; ++k)
            if (is_blank(from[k]) || from[k] == '"') return i;
    return count;
}

}  // namespace

bool typed_variable_name(const Pasted* pasted, char* p) {
    if (!is_locked(pasted)) return false;
    char* start = line_skip_blanks(pasted, p);
    TypedSpan spans[PASTED_SPAN_LIMIT];
    std::size_t n = spans_within(pasted, start, line_word_end(pasted, start), spans);
    std::size_t refused = span_with_blank(start, spans, n);
    if (refused == n) return false;
    refuse(pasted, IN_COMMAND, start, spans[refused]);
    return true;
}

bool typed_name_refused(const Pasted* pasted, char* argument) {
    if (!is_locked(pasted)) return false;
    char* end = argument + std::strlen(argument);
    for (char* word = line_skip_blanks(pasted, argument); *word != '\0'; word = line_next_word(pasted, word)) {
        char* word_end = line_word_end(pasted, word);
        if (*word == '-' && typed_touching(pasted, word, word_end)) {
            refuse_range(pasted, AS_OPTION, word, word_end);
            return true;
        }
    }
    // The nested run reads its name argument as words again: a typed blank or quote would
    // part or join them.
    TypedSpan spans[PASTED_SPAN_LIMIT];
    std::size_t n = spans_within(pasted, argument, end, spans);
    std::size_t refused = span_with_blank(argument, spans, n);
    if (refused < n) {
        refuse(pasted, IN_COMMAND, argument, spans[refused]);
        return true;
    }
    return typed_path(pasted, argument, end);
}

const char* typed_command_line(const Pasted* pasted, const char* line, std::unique_ptr<char[]>* held) {
    if (!is_locked(pasted)) return line;
    std::size_t length = std::strlen(line);
    TypedSpan spans[PASTED_SPAN_LIMIT];
    std::size_t n = spans_within(pasted, line, line + length, spans);
    std::size_t size = quoted_command_size(length, n);
    *held = alloc_text(size);
    if (!*held) {
        show_message("error: not enough memory for 'execute' command");
        return nullptr;
    }
    TypedCheck check = quote_typed_command(sys_form(), line, length, spans, n, held->get(), size);
    switch (check.refusal) {
    case TYPED_ALLOWED:
        break;
    case TYPED_SHELL_ACTIVE:
        refuse(pasted, IN_COMMAND, line, spans[check.span]);
        return nullptr;
    case TYPED_OPTION:
        refuse(pasted, AS_OPTION, line, spans[check.span]);
        return nullptr;
    case TYPED_PATH:
    case TYPED_TOO_LONG:
        show_messagef("error: command line too long: %s", line_as_shown(pasted, line));
        return nullptr;
    }
    if (typed_path(pasted, line, line + length)) return nullptr;
    return held->get();
}

const char* line_as_shown(const Pasted* pasted, const char* p) {
    if (pasted != nullptr && pasted->source != nullptr && sys_secure()) return pasted->source;
    return p;
}
