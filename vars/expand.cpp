// Substitution of variable references ($name, ${name}, %name%) and the literal forms.
#include "vars/expand.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "lex/words.h"
#include "vars/variables.h"

void (*expand_watch)(ExpandSight sight, const char* start, const char* end) = nullptr;

namespace {

// The destination with its size: everything beyond size - 1 characters is dropped and
// remembered as a cut.
struct Output {
    char* dest;
    std::size_t size;
    std::size_t length;
    bool cut;
    Pasted pasted;
};

// The characters by which a pasted text could change what the shell runs.
bool holds_shell_active(const char* s) {
    for (; *s != '\0'; ++s)
        if (std::strchr(";&|`$()<>\n", *s) != nullptr) return true;
    return false;
}

void put(Output* out, char c) {
    if (out->length + 1 < out->size) out->dest[out->length++] = c;
    else out->cut = true;
}

// Copies n characters, as many as there is room for; the rest is a cut.
void put_chars(Output* out, const char* from, std::size_t n) {
    std::size_t room = out->size - 1 - out->length;
    if (n > room) {
        n = room;
        out->cut = true;
    }
    std::memcpy(out->dest + out->length, from, n);
    out->length += n;
}

void put_range(Output* out, const char* from, const char* to) {
    if (from < to) put_chars(out, from, static_cast<std::size_t>(to - from));
}

void put_string(Output* out, const char* s) { put_chars(out, s, std::strlen(s)); }

// An integer as "%d" gives it.
void put_int(Output* out, int16_t value) {
    char digits[8];
    char* end = digits + sizeof digits;
    char* p = end;
    int32_t v = value < 0 ? -static_cast<int32_t>(value) : value;
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (value < 0) *--p = '-';
    put_chars(out, p, static_cast<std::size_t>(end - p));
}

// Looks up the name from start up to end, which is ended with a NUL for the lookup and put
// back afterwards, and writes its value text: an integer as "%d", a string as it is, an
// undefined name as nothing.
void put_value(Output* out, char* start, char* end) {
    char ending = *end;
    *end = '\0';
    const Value* value = find_variable(start);
    if (value != nullptr && value->typed) {
        out->pasted.typed = true;
        if (value->kind == VALUE_STR && value->string_value && holds_shell_active(value->string_value.get()))
            out->pasted.shell_active = true;
    }
    if (value != nullptr && value->kind == VALUE_INT) {
        put_int(out, value->int_value);
    } else if (value != nullptr && value->kind == VALUE_STR && value->string_value) {
        put_string(out, value->string_value.get());
    }
    *end = ending;
}

// The characters that may start a reference or a literal form, and the end of the text;
// every other character is copied as it is.
constexpr std::array<bool, 256> special_characters() {
    std::array<bool, 256> is{};
    for (char c : {'\0', '$', '%', '{', '\''}) is[static_cast<unsigned char>(c)] = true;
    return is;
}
constexpr std::array<bool, 256> special = special_characters();

// Copies the plain characters at p, up to the next character that may start a reference,
// as far as there is room; returns where it stopped.
char* put_plain(Output* out, char* p) {
    std::size_t n = std::strcspn(p, "$%{'");
    put_chars(out, p, n);
    return p + n;
}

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

}  // namespace

int16_t expand_text(char* dest, std::size_t size, char* source, Pasted* pasted) {
    if (pasted) *pasted = Pasted{false, false};
    if (size == 0) return -1;
    Output out{dest, size, 0, false, {false, false}};
    char empty[1] = {'\0'};
    char* p = source != nullptr ? source : empty;  // no text expands to nothing
    while (*p != '\0' && !out.cut) {
        if (!special[static_cast<unsigned char>(*p)]) {
            p = put_plain(&out, p);
            continue;
        }
        char c0 = p[0];
        char c1 = p[1];
        char* close = nullptr;
        switch (c0) {
        case '{':
            if ((c1 == '$' || c1 == '%') && p[2] == '}') {
                put(&out, c1);
                p += 3;
                continue;
            }
            if (c1 == '%') {
                close = find_percent_brace(p + 2);
                if (close == nullptr) break;
                put_range(&out, p + 1, close);
            } else if (c1 == '$') {
                close = find_char(p + 1, '}');
                if (close == nullptr) break;
                put_range(&out, p + 1, close);
            } else {
                put(&out, c0);
                p += 1;
                continue;
            }
            p = close + 1;
            continue;
        case '\'':
            close = find_char(p + 1, '\'');
            if (close == nullptr) break;
            if (expand_watch) expand_watch(EXPAND_QUOTED, p + 1, close);
            put_range(&out, p + 1, close);
            p = close + 1;
            continue;
        case '%':
            if (c1 == '%') {
                put(&out, c0);
                p += 2;
                continue;
            }
            close = find_char(p + 1, '%');
            if (close == nullptr) break;
            put_value(&out, p + 1, close);
            p = close + 1;
            continue;
        default:  // '$'
            if (c1 == '$') {
                put(&out, c0);
                p += 2;
                continue;
            }
            if (c1 == '{') {
                close = find_char(p + 2, '}');
                if (close == nullptr) break;
                put_value(&out, p + 2, close);
                p = close + 1;
                continue;
            }
            if (is_blank(c1)) {
                put(&out, c0);
                p += 1;
                continue;
            }
            close = skip_nonblanks(p + 1);
            if (expand_watch) expand_watch(EXPAND_BARE_NAME, p + 1, close);
            put_value(&out, p + 1, close);
            if (*close == '\0') {
                p = close;
                continue;
            }
            put(&out, *close);  // the blank after the name is kept
            p = close + 1;
            continue;
        }
        break;  // a reference without its closing character
    }
    // A reference without its closing character: the rest goes out unchanged.
    if (*p != '\0') put_string(&out, p);
    out.dest[out.length] = '\0';
    if (pasted) *pasted = out.pasted;
    return out.cut ? -1 : 0;
}
