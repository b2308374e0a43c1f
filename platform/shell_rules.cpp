// How each platform's command interpreter and paths read typed text pasted into a line.
#include "platform/shell_rules.h"

#include <cstring>

#include "platform/system.h"

SystemForm sys_form() {
#if defined(_WIN32)
    return FORM_WINDOWS;
#else
    return FORM_POSIX;
#endif
}

const char* shell_active_characters(SystemForm form) {
    return form == FORM_WINDOWS ? "&|<>^%!()\"\n" : ";&|`$()<>\n";
}

const char* sys_shell_active_characters() { return shell_active_characters(sys_form()); }

namespace {

bool is_shell_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The line's own characters after which a new shell word begins.
bool starts_new_word(SystemForm form, char c) {
    if (is_shell_blank(c)) return true;
    return std::strchr(form == FORM_WINDOWS ? "&|<>()" : ";&|<>()", c) != nullptr;
}

// The bytes of the UTF-8 character that starts at text, within n bytes.
std::size_t first_character(const char* text, std::size_t n) {
    std::size_t k = 1;
    while (k < n && (static_cast<unsigned char>(text[k]) & 0xC0u) == 0x80u) ++k;
    return k;
}

// The quote state of a command line as its shell reads the line's own characters.
enum QuoteState : uint8_t { QUOTE_NONE, QUOTE_SINGLE, QUOTE_DOUBLE };

// The line being written out, with its state.
struct Quoting {
    SystemForm form;
    char* out;
    std::size_t size;
    std::size_t length;
    bool overflow;
    QuoteState state;
    bool escaped;     // the line's own escape character waits for the character after it
    bool word_empty;  // the shell word being read has no content yet
};

void put(Quoting* q, const char* from, std::size_t n) {
    if (q->length + n >= q->size) {
        q->overflow = true;
        return;
    }
    std::memcpy(q->out + q->length, from, n);
    q->length += n;
}
void put_char(Quoting* q, char c) { put(q, &c, 1); }

// One of the line's own characters, which moves the quote state as the shell reads it.
void line_character(Quoting* q, char c) {
    put_char(q, c);
    bool sh = q->form == FORM_POSIX;
    if (q->escaped) {
        q->escaped = false;
        q->word_empty = false;
        return;
    }
    switch (q->state) {
    case QUOTE_NONE:
        if (c == (sh ? '\\' : '^')) q->escaped = true;
        else if (c == '"') q->state = QUOTE_DOUBLE;
        else if (sh && c == '\'') q->state = QUOTE_SINGLE;
        else if (starts_new_word(q->form, c)) q->word_empty = true;
        else q->word_empty = false;
        break;
    case QUOTE_SINGLE:
        if (c == '\'') q->state = QUOTE_NONE;
        else q->word_empty = false;
        break;
    case QUOTE_DOUBLE:
        if (c == '"') q->state = QUOTE_NONE;
        else if (sh && c == '\\') q->escaped = true;
        else q->word_empty = false;
        break;
    }
}

// Typed text in sh's single quotes: each ' closes them, is given escaped and reopens them.
void put_single_quoted(Quoting* q, const char* t, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (t[i] == '\'') put(q, "'\\''", 4);
        else put_char(q, t[i]);
    }
}

// Typed text in double quotes. sh: " and \ (and $ and `, refused before) escaped. cmd: as it
// is, but the backslashes before a closing quote doubled, since a program's argument reader
// takes \" for a quote.
void put_double_quoted(Quoting* q, const char* t, std::size_t n, bool quote_follows) {
    if (q->form == FORM_POSIX) {
        for (std::size_t i = 0; i < n; ++i) {
            if (std::strchr("\"\\$`", t[i]) != nullptr) put_char(q, '\\');
            put_char(q, t[i]);
        }
        return;
    }
    std::size_t trailing = 0;
    while (trailing < n && t[n - 1 - trailing] == '\\') ++trailing;
    put(q, t, n);
    if (quote_follows)
        for (std::size_t i = 0; i < trailing; ++i) put_char(q, '\\');
}

// The typed text t of n bytes, in the state the line has reached; quote_follows tells
// whether the line's next character is a double quote.
void typed_text(Quoting* q, const char* t, std::size_t n, bool quote_follows) {
    if (n == 0) {
        // An empty typed value is an empty word: an empty quoted text where the line has no
        // quotes around it. After an escape it adds nothing: the escape then takes the line's
        // next character, as it would have without the lock-down.
        if (q->state == QUOTE_NONE && !q->escaped) put(q, q->form == FORM_POSIX ? "''" : "\"\"", 2);
        return;
    }
    bool sh = q->form == FORM_POSIX;
    if (q->escaped) {
        // The line's escape takes the first typed character as a literal one; inside sh's
        // double quotes only for the characters that it escapes there.
        q->escaped = false;
        if (q->state == QUOTE_NONE || std::strchr("\"\\", t[0]) != nullptr) {
            std::size_t k = first_character(t, n);
            put(q, t, k);
            t += k;
            n -= k;
        }
    }
    q->word_empty = false;
    if (n == 0) return;
    switch (q->state) {
    case QUOTE_NONE:
        put_char(q, sh ? '\'' : '"');
        if (sh) put_single_quoted(q, t, n);
        else put_double_quoted(q, t, n, true);
        put_char(q, sh ? '\'' : '"');
        break;
    case QUOTE_SINGLE:
        put_single_quoted(q, t, n);
        break;
    case QUOTE_DOUBLE:
        put_double_quoted(q, t, n, quote_follows);
        break;
    }
}

// Whether a span's text would begin a shell word with an option character, given whether
// the word has content before it.
bool begins_option(SystemForm form, const char* t, std::size_t n, bool word_empty) {
    if (!word_empty || n == 0) return false;
    return t[0] == '-' || (form == FORM_WINDOWS && t[0] == '/');
}

bool holds_active(SystemForm form, const char* t, std::size_t n) {
    const char* active = shell_active_characters(form);
    for (std::size_t i = 0; i < n; ++i)
        if (t[i] == '\0' || std::strchr(active, t[i]) != nullptr) return true;
    return false;
}

}  // namespace

std::size_t quoted_command_size(std::size_t length, std::size_t count) {
    // A typed ' becomes four characters; each span adds at most its two quotes.
    return length * 4 + count * 2 + 1;
}

TypedCheck quote_typed_command(SystemForm form, const char* line, std::size_t length, const TypedSpan* spans,
                               std::size_t count, char* out, std::size_t size) {
    if (size == 0) return TypedCheck{TYPED_TOO_LONG, 0};
    Quoting q{form, out, size, 0, false, QUOTE_NONE, false, true};
    std::size_t s = 0;
    std::size_t i = 0;
    for (;;) {
        if (s < count && spans[s].start <= i) {
            std::size_t start = spans[s].start;
            std::size_t end = spans[s].end < length ? spans[s].end : length;
            const char* t = line + start;
            std::size_t n = end > start ? end - start : 0;
            if (holds_active(form, t, n)) return TypedCheck{TYPED_SHELL_ACTIVE, s};
            if (begins_option(form, t, n, q.word_empty)) return TypedCheck{TYPED_OPTION, s};
            typed_text(&q, t, n, end < length && line[end] == '"');
            i = end > i ? end : i;
            ++s;
            continue;
        }
        if (i >= length) break;
        line_character(&q, line[i]);
        ++i;
    }
    if (q.overflow) q.length = 0;
    out[q.length] = '\0';
    return TypedCheck{q.overflow ? TYPED_TOO_LONG : TYPED_ALLOWED, 0};
}

namespace {

bool is_separator(SystemForm form, char c) { return c == '/' || (form == FORM_WINDOWS && c == '\\'); }

// A component that the system reads as the parent folder.
bool is_parent(SystemForm form, const char* c, std::size_t n) {
    if (form == FORM_POSIX) return n == 2 && c[0] == '.' && c[1] == '.';
    std::size_t dots = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (c[i] == '.') ++dots;
        else if (c[i] != ' ') return false;
    }
    return dots >= 2;
}

bool begins_outside(SystemForm form, const char* t, std::size_t n) {
    if (n == 0) return false;
    if (t[0] == '/') return true;
    if (form == FORM_POSIX) return false;
    bool letter = (t[0] >= 'A' && t[0] <= 'Z') || (t[0] >= 'a' && t[0] <= 'z');
    return t[0] == '\\' || (letter && n >= 2 && t[1] == ':');
}

// The first span with typed text from start up to end, or count when there is none.
std::size_t span_within(const TypedSpan* spans, std::size_t count, std::size_t start, std::size_t end) {
    for (std::size_t s = 0; s < count; ++s)
        if (spans[s].start < spans[s].end && spans[s].start < end && start < spans[s].end) return s;
    return count;
}

}  // namespace

TypedCheck typed_path_check(SystemForm form, const char* text, std::size_t length, const TypedSpan* spans,
                            std::size_t count) {
    for (std::size_t s = 0; s < count; ++s) {
        std::size_t end = spans[s].end < length ? spans[s].end : length;
        if (spans[s].start < end && begins_outside(form, text + spans[s].start, end - spans[s].start))
            return TypedCheck{TYPED_PATH, s};
    }
    std::size_t component = 0;
    std::size_t s = 0;  // the span at or after the position
    for (std::size_t i = 0; i <= length; ++i) {
        while (s < count && spans[s].end <= i && spans[s].start < i) ++s;
        bool typed = s < count && spans[s].start <= i && i < spans[s].end;
        bool ends = i == length || is_separator(form, text[i]) ||
                    (!typed && (is_shell_blank(text[i]) || text[i] == '"' || text[i] == '\''));
        if (!ends) continue;
        if (is_parent(form, text + component, i - component)) {
            std::size_t within = span_within(spans, count, component, i);
            if (within < count) return TypedCheck{TYPED_PATH, within};
        }
        component = i + 1;
    }
    return TypedCheck{TYPED_ALLOWED, 0};
}
