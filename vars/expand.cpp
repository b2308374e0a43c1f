// Substitution of variable references ($name, ${name}, %name%) and the literal forms.
#include "vars/expand.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "base/decimal.h"
#include "lex/words.h"
#include "platform/system.h"
#include "program/observers.h"  // observers.expand_watch sees what substitution reads
#include "text/utf8.h"
#include "vars/variables.h"


namespace {

// The destination with its size: everything beyond size - 1 characters is dropped and
// remembered as a cut.
struct Output {
    char* dest;
    std::size_t size;
    std::size_t length;
    bool cut;
    Pasted* pasted;  // the caller's record, or one of the substitution's own
};

// Starts the record of a substitution into dest from source; the spans beyond the count are
// left as they are.
Pasted* start_record(Pasted* pasted, char* dest, const char* source) {
    reset_pasted(pasted);
    pasted->text = dest;
    pasted->source = source;
    return pasted;
}

// Records that the result from start up to end was typed (an empty span for an empty value),
// and whether that value holds untyped text. Past the last span, the last one is stretched
// to the end of every text.
void mark_typed(Pasted* pasted, std::size_t start, std::size_t end, bool holds_untyped) {
    std::size_t span = pasted->span_count > 0 ? pasted->span_count - 1 : 0;
    if (pasted->span_count > 0 && pasted->spans[span].end == start) {
        pasted->spans[span].end = end;  // two typed values side by side
    } else if (pasted->span_count < PASTED_SPAN_LIMIT) {
        span = pasted->span_count++;
        pasted->spans[span] = TypedSpan{start, end};
    } else {
        pasted->spans[span].end = SIZE_MAX;
    }
    if (holds_untyped) pasted->holds_untyped |= uint64_t{1} << span;
}

// Copies n bytes, as many as there is room for without parting a character; the rest is a
// cut.
void put_chars(Output* out, const char* from, std::size_t n) {
    if (out->cut) return;  // nothing after a cut, though a character's bytes may be left free
    std::size_t room = out->size - 1 - out->length;
    if (n > room) {
        n = utf8_cut(from, n, room);
        out->cut = true;
    }
    std::memcpy(out->dest + out->length, from, n);
    out->length += n;
}

void put_range(Output* out, const char* from, const char* to) {
    if (from < to) put_chars(out, from, static_cast<std::size_t>(to - from));
}

void put_string(Output* out, const char* s) { put_chars(out, s, std::strlen(s)); }

// An integer as "%d" gives it, straight into the destination when it has room for the
// longest, else through a buffer and put_chars, which cuts.
void put_int(Output* out, int16_t value) {
    if (!out->cut && out->size - 1 - out->length >= INT16_TEXT_SIZE) {
        out->length += int16_text(out->dest + out->length, value);
        return;
    }
    char digits[INT16_TEXT_SIZE];
    put_chars(out, digits, int16_text(digits, value));
}

// Looks up the name from start up to end, which is ended with a NUL for the lookup and put
// back afterwards, and writes its value text: an integer as "%d", a string as it is, an
// undefined name as nothing.
void put_value(Output* out, char* start, char* end) {
    const Value* value = find_reference(start, end);
    std::size_t before = out->length;
    if (value != nullptr && value->kind == VALUE_INT) {
        put_int(out, value->int_value);
    } else if (value != nullptr && value->kind == VALUE_STR && value->string_value) {
        put_string(out, value->string_value.get());
    }
    if (value != nullptr && value->typed) {
        out->pasted->typed = true;
        mark_typed(out->pasted, before, out->length, value->holds_untyped);
    } else if (value != nullptr) {
        out->pasted->untyped_values = true;
    }
}

// The characters that may start a reference or a literal form, and the end of the text;
// every other character is copied as it is.
constexpr std::array<bool, 256> special_characters() {
    std::array<bool, 256> is{};
    for (char c : {'\0', '$', '%', '{', '\''}) is[static_cast<unsigned char>(c)] = true;
    return is;
}
constexpr std::array<bool, 256> special = special_characters();

// The first c at or after p, or nullptr at the end of the text.
char* find_char(char* p, char c) {
    for (; *p != '\0'; ++p) {
        if (*p == c) return p;
    }
    return nullptr;
}

// The first right brace at or after p that comes directly after a percent sign.
char* find_percent_brace(char* p) {
    for (; *p != '\0'; ++p) {
        if (*p == '}' && p[-1] == '%') return p;
    }
    return nullptr;
}

// Reads source as substitution does and hands each piece to the sink in order: characters
// to copy as they stand (sink.literal) and references whose value takes their place
// (sink.reference, from the name's start to its end). The scan ends early when
// sink.stopped() says so; the rest after a reference without its closing character is one
// literal piece.
template <typename Sink>
void scan_text(char* source, Sink& sink) {
    char* p = source;
    while (*p != '\0' && !sink.stopped()) {
        if (!special[static_cast<unsigned char>(*p)]) {
            char* plain = p + std::strcspn(p, "$%{'");
            sink.literal(p, plain);
            p = plain;
            continue;
        }
        char c0 = p[0];
        char c1 = p[1];
        char* close = nullptr;
        switch (c0) {
        case '{':
            if ((c1 == '$' || c1 == '%') && p[2] == '}') {
                sink.literal(p + 1, p + 2);
                p += 3;
                continue;
            }
            if (c1 == '%') {
                close = find_percent_brace(p + 2);
                if (close == nullptr) break;
                sink.literal(p + 1, close);
            } else if (c1 == '$') {
                close = find_char(p + 1, '}');
                if (close == nullptr) break;
                sink.literal(p + 1, close);
            } else {
                sink.literal(p, p + 1);
                p += 1;
                continue;
            }
            p = close + 1;
            continue;
        case '\'':
            close = find_char(p + 1, '\'');
            if (close == nullptr) break;
            if (observers.expand_watch) observers.expand_watch(EXPAND_QUOTED, p + 1, close);
            sink.literal(p + 1, close);
            p = close + 1;
            continue;
        case '%':
            if (c1 == '%') {
                sink.literal(p, p + 1);
                p += 2;
                continue;
            }
            close = find_char(p + 1, '%');
            if (close == nullptr) break;
            sink.reference(p + 1, close);
            p = close + 1;
            continue;
        default:  // '$'
            if (c1 == '$') {
                sink.literal(p, p + 1);
                p += 2;
                continue;
            }
            if (c1 == '{') {
                close = find_char(p + 2, '}');
                if (close == nullptr) break;
                sink.reference(p + 2, close);
                p = close + 1;
                continue;
            }
            if (is_blank(c1)) {
                sink.literal(p, p + 1);
                p += 1;
                continue;
            }
            close = skip_nonblanks(p + 1);
            if (observers.expand_watch) observers.expand_watch(EXPAND_BARE_NAME, p + 1, close);
            sink.reference(p + 1, close);
            if (*close == '\0') {
                p = close;
                continue;
            }
            sink.literal(close, close + 1);  // the blank after the name is kept
            p = close + 1;
            continue;
        }
        break;  // a reference without its closing character
    }
    // A reference without its closing character: the rest goes out unchanged.
    if (*p != '\0') sink.literal(p, p + std::strlen(p));
}

// The sink that substitutes at once into the destination.
struct Substitution {
    Output out;
    void literal(char* from, char* to) { put_range(&out, from, to); }
    void reference(char* start, char* end) { put_value(&out, start, end); }
    bool stopped() const { return out.cut; }
};

// The sink that records the pieces of a line, as offsets from its start: adjacent literal
// pieces become one. With no room left it only counts.
struct Recorder {
    char* line;
    TextPiece* pieces;
    int32_t room;
    int32_t count;
    char* literal_end;  // the end of the last piece when it is a literal one, else nullptr
    void add(char* from, char* to, bool reference) {
        auto start = static_cast<int16_t>(from - line);
        auto end = static_cast<int16_t>(to - line);
        if (!reference && from == literal_end) {
            if (count <= room) pieces[count - 1].end = end;
        } else {
            if (count < room) pieces[count] = TextPiece{start, end, reference};
            ++count;
        }
        literal_end = reference ? nullptr : to;
    }
    void literal(char* from, char* to) {
        if (from < to) add(from, to, false);
    }
    void reference(char* start, char* end) { add(start, end, true); }
    bool stopped() const { return false; }
};

// Finishes a substitution: the terminating NUL, what was pasted, and whether it was cut.
int16_t finish(Output* out) {
    out->dest[out->length] = '\0';
    out->pasted->text_length = out->length;
    // The lock-down is asked once for the line, and only when something typed was pasted.
    out->pasted->locked = out->pasted->typed && sys_secure();
    return out->cut ? -1 : 0;
}

}  // namespace

bool starts_substitution(char c) { return c != '\0' && special[static_cast<unsigned char>(c)]; }

std::size_t int16_text(char* out, int16_t value) {
    uint32_t v = static_cast<uint32_t>(value < 0 ? -static_cast<int32_t>(value) : value);
    std::size_t n = (value < 0 ? 1u : 0u) + decimal_length(v);
    char* p = write_decimal_before(out + n, v);
    if (value < 0) *--p = '-';
    return n;
}

Value* find_reference(char* start, char* end) {
    char ending = *end;
    *end = '\0';
    Value* value = find_variable(start);
    *end = ending;
    return value;
}

int16_t expand_text(char* dest, std::size_t size, char* source, Pasted* pasted) {
    Pasted own;
    Pasted* record = start_record(pasted != nullptr ? pasted : &own, nullptr, source);
    if (size == 0) return -1;
    Substitution substitution{Output{dest, size, 0, false, start_record(record, dest, source)}};
    char empty[1] = {'\0'};
    scan_text(source != nullptr ? source : empty, substitution);  // no text expands to nothing
    return finish(&substitution.out);
}

int32_t split_text(char* line, TextPiece* pieces, int32_t room) {
    Recorder recorder{line, pieces, room, 0, nullptr};
    scan_text(line, recorder);
    return recorder.count;
}
