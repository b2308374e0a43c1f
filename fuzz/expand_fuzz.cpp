// Substitution against a second, plain implementation of its rules written here: the text,
// what was pasted of typed values and where; and
// into every destination size the system uses, the text written is the full result cut at
// size - 1, and the cut flag says exactly whether it was cut.
//   byte 0   the number of variables to set first (low 3 bits), byte 1 a further size
//   then     for each variable a kind byte (bit 0 typed, bit 1 an integer), its name and its
//            value, each up to a NUL; then the text
// Names are letters only (other bytes are dropped), so that they match as the plain rules
// below say whatever the rest of the case rule is.
#include <stdlib.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/memory.h"
#include "fuzz/fuzz_support.h"
#include "platform/memory_console.h"
#include "program/limits.h"
#include "text/letter_case.h"
#include "text/utf8.h"
#include "vars/expand.h"
#include "vars/value.h"
#include "vars/variables.h"

namespace {

constexpr std::size_t FULL_SIZE = 1 << 20;
char full[FULL_SIZE];

struct Defined {
    std::string text;  // the value text: the string, or the integer as "%d"
    bool typed;
};
using Store = std::map<std::string, Defined>;  // by the name in lower case

// A name under letter case: each character its fold (the letters of every alphabet) where
// the fold takes the character's own bytes, a byte that starts no character itself.
std::string lower(const std::string& s) {
    std::string out;
    const char* end = s.data() + s.size();
    for (const char* p = s.data(); p < end;) {
        uint32_t ch = 0;
        int16_t n = utf8_decode_char(p, end, &ch);
        if (n <= 0) {
            out += *p++;
            continue;
        }
        char bytes[UTF8_CHAR_MAX];
        int16_t m = utf8_encode_char(unicode_fold(ch), bytes);
        if (m == n) out.append(bytes, static_cast<std::size_t>(m));
        else out.append(p, static_cast<std::size_t>(n));  // a fold of other bytes is none
        p += n;
    }
    return out;
}

bool blank(char c) { return c == ' ' || (c >= 9 && c <= 13); }

// The result of the plain rules: the text, and for each character whether it was typed.
struct Plain {
    std::string text;
    std::vector<bool> typed;
    bool typed_pasted = false;
    std::vector<TypedSpan> spans;  // as the substitution keeps them, an empty value's too
};

void put(Plain* out, const std::string& s, bool typed) {
    out->text += s;
    out->typed.insert(out->typed.end(), s.size(), typed);
}

// A reference: the variable named by the name's first word (letter case aside) writes its
// value text; any other name writes nothing.
void put_reference(Plain* out, const Store& store, const std::string& name) {
    std::size_t end = 0;
    while (end < name.size() && !blank(name[end])) ++end;
    auto found = store.find(lower(name.substr(0, end)));
    if (end == 0 || found == store.end()) return;
    const Defined& d = found->second;
    if (!d.typed) {
        put(out, d.text, false);
        return;
    }
    out->typed_pasted = true;
    std::size_t start = out->text.size();
    put(out, d.text, true);
    std::size_t stop = out->text.size();
    if (!out->spans.empty() && out->spans.back().end == start) out->spans.back().end = stop;
    else out->spans.push_back(TypedSpan{start, stop});
}

// The rules of substitution, the first that applies at each position.
Plain substitute(const std::string& s, const Store& store) {
    Plain out;
    std::size_t i = 0;
    const std::size_t n = s.size();
    auto at = [&](std::size_t k) { return k < n ? s[k] : '\0'; };
    auto rest = [&] { put(&out, s.substr(i), false); };
    while (i < n) {
        char c0 = s[i], c1 = at(i + 1), c2 = at(i + 2);
        if (c0 == '{' && (c1 == '$' || c1 == '%') && c2 == '}') {  // {$} {%}
            put(&out, std::string(1, c1), false);
            i += 3;
        } else if (c0 == '{' && c1 == '%') {  // {%text%}
            std::size_t j = i + 2;
            while (j < n && !(s[j] == '}' && s[j - 1] == '%')) ++j;
            if (j >= n) return rest(), out;
            put(&out, s.substr(i + 1, j - i - 1), false);
            i = j + 1;
        } else if (c0 == '{' && c1 == '$') {  // {$text}
            std::size_t j = s.find('}', i + 1);
            if (j == std::string::npos) return rest(), out;
            put(&out, s.substr(i + 1, j - i - 1), false);
            i = j + 1;
        } else if (c0 == '\'') {  // 'text'
            std::size_t j = s.find('\'', i + 1);
            if (j == std::string::npos) return rest(), out;
            put(&out, s.substr(i + 1, j - i - 1), false);
            i = j + 1;
        } else if ((c0 == '$' && c1 == '$') || (c0 == '%' && c1 == '%')) {  // $$ %%
            put(&out, std::string(1, c0), false);
            i += 2;
        } else if (c0 == '$' && c1 == '{') {  // ${name}
            std::size_t j = s.find('}', i + 2);
            if (j == std::string::npos) return rest(), out;
            put_reference(&out, store, s.substr(i + 2, j - i - 2));
            i = j + 1;
        } else if (c0 == '%') {  // %name%
            std::size_t j = s.find('%', i + 1);
            if (j == std::string::npos) return rest(), out;
            put_reference(&out, store, s.substr(i + 1, j - i - 1));
            i = j + 1;
        } else if (c0 == '$' && !blank(c1)) {  // $name, and the blank after it
            std::size_t j = i + 1;
            while (j < n && !blank(s[j])) ++j;
            put_reference(&out, store, s.substr(i + 1, j - i - 1));
            if (j < n) put(&out, std::string(1, s[j]), false);
            i = j < n ? j + 1 : j;
        } else {
            put(&out, std::string(1, c0), false);
            i += 1;
        }
    }
    return out;
}

// Where the substitution says typed text lies: exactly the typed characters while there
// were spans enough for them, else everything from the start of the last span kept on.
std::vector<bool> kept_marks(const Plain& plain) {
    std::vector<bool> marks = plain.typed;
    if (plain.spans.size() > PASTED_SPAN_LIMIT) {
        std::size_t from = plain.spans[PASTED_SPAN_LIMIT - 1].start;
        for (std::size_t k = from; k < marks.size(); ++k) marks[k] = true;
    }
    return marks;
}

void check_against_plain(const char* dest, const Pasted& pasted, const Plain& plain) {
    FUZZ_CHECK(plain.text == dest);
    FUZZ_CHECK(pasted.typed == plain.typed_pasted);
    // The spans themselves, an empty value's included, up to the last one kept.
    std::size_t kept = plain.spans.size() < PASTED_SPAN_LIMIT ? plain.spans.size() : PASTED_SPAN_LIMIT;
    FUZZ_CHECK(pasted.span_count == kept);
    for (std::size_t i = 0; i < kept; ++i) {
        FUZZ_CHECK(pasted.spans[i].start == plain.spans[i].start);
        FUZZ_CHECK(pasted.spans[i].end == plain.spans[i].end || (i + 1 == kept && plain.spans.size() > kept));
    }
    std::vector<bool> marks = kept_marks(plain);
    for (std::size_t k = 0; k < marks.size(); ++k) FUZZ_CHECK(pasted_typed_within(&pasted, dest + k, dest + k + 1) == marks[k]);
}

void define(Store* store, std::string name, const std::string& text, uint8_t kind) {
    Value value{};
    std::string shown = text;
    if (kind & 2) {
        int16_t number = 0;
        for (char c : text) number = static_cast<int16_t>(number * 31 + static_cast<unsigned char>(c));
        value.kind = VALUE_INT;
        value.int_value = number;
        shown = std::to_string(number);
    } else {
        value.kind = VALUE_STR;
        value.string_value = alloc_text(text.size() + 1);
        if (!value.string_value) return;
        std::memcpy(value.string_value.get(), text.c_str(), text.size() + 1);
    }
    value.typed = kind & 1;
    if (set_variable(name.data(), std::move(value)) == 1) (*store)[lower(name)] = Defined{shown, (kind & 1) != 0};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    clearenv();  // no name is found in the environment: the plain rules know none
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static MemoryConsole con;
    console_install(&con);
    FuzzInput in{data, size};
    int variables = in.byte() & 7;
    std::size_t extra_size = 1 + in.byte() * 3u;
    Store store;
    for (int i = 0; i < variables; ++i) {
        uint8_t kind = in.byte();
        std::string raw = in.part();
        std::string value = in.part();
        std::string name;
        for (char c : raw)
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) name += c;
        if (name.size() > 20) name.resize(20);
        if (value.size() > 256) value.resize(256);
        if (!name.empty()) define(&store, name, value, kind);
    }
    std::string source = in.rest();
    source = source.substr(0, source.find('\0'));
    if (source.size() > 2048) source.resize(2048);

    bool all_valid = utf8_valid(source.c_str(), nullptr);
    for (const auto& [name, defined] : store) all_valid = all_valid && utf8_valid(defined.text.c_str(), nullptr);
    const Plain plain = substitute(source, store);
    std::string copy = source;
    Pasted pasted{};
    FUZZ_CHECK(expand_text(full, FULL_SIZE, copy.data(), &pasted) == 0);
    check_against_plain(full, pasted, plain);
    // Undefined names are left upper-cased in the text: the result stays the same.
    FUZZ_CHECK(expand_text(full, FULL_SIZE, copy.data(), &pasted) == 0);
    check_against_plain(full, pasted, plain);
    const std::string& result = plain.text;

    const std::size_t sizes[] = {1, 2, COMMAND_BUFFER_SIZE, PATH_BUFFER_SIZE, SUBLINE_SIZE, LABEL_BUFFER_SIZE,
                                 NAME_BUFFER_SIZE, extra_size};
    std::vector<char> dest;
    for (std::size_t n : sizes) {
        dest.assign(n + 16, '\x7f');
        copy = source;
        int16_t r = expand_text(dest.data(), n, copy.data());
        bool cut = result.size() > n - 1;
        FUZZ_CHECK(r == (cut ? -1 : 0));
        // A cut never parts a character: at most n - 1 bytes, fewer by the bytes of a
        // character that would not fit whole.
        const std::size_t kept = std::strlen(dest.data());
        if (!cut) FUZZ_CHECK(kept == result.size());
        if (cut) FUZZ_CHECK(kept <= n - 1 && kept + UTF8_CHAR_MAX > n - 1);
        // Text inside is valid UTF-8, so no reference splits a character: the pieces' cut is
        // then the whole result's.
        if (cut && all_valid) FUZZ_CHECK(kept == utf8_cut(result.data(), result.size(), n - 1));
        FUZZ_CHECK(std::memcmp(dest.data(), result.data(), std::strlen(dest.data())) == 0);
        for (std::size_t i = n; i < dest.size(); ++i) FUZZ_CHECK(dest[i] == '\x7f');
    }
    free_variables();
    return 0;
}
