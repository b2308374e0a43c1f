// The word scanner: positions into writable, NUL-terminated texts, moved forward in place.
#include "lex/words.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "program/limits.h"
#include "text/letter_case.h"
#include "text/utf8.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

char* word_bounds(char* p, char** content_start, char** content_end) {
    if (*p == '"') {
        char* q = p + 1;
        *content_start = q;
        while (*q != '\0' && *q != '"') ++q;
        *content_end = q;
        return *q == '"' ? q + 1 : q;
    }
    char* q = skip_nonblanks(p);
    *content_start = p;
    *content_end = q;
    return q;
}

char* end_of_line(char* p) { return p + std::strlen(p); }

namespace {

// Copies [from, to) into d, at most size - 1 bytes and never part of a character, and
// terminates d.
void copy_cut(char* d, std::size_t size, const char* from, const char* to) {
    if (size == 0) return;
    std::size_t n = utf8_cut(from, static_cast<std::size_t>(to - from), size - 1);
    std::memcpy(d, from, n);
    d[n] = '\0';
}

// Copies [from, to) into d, whatever its length, and terminates d.
void copy_all(char* d, const char* from, const char* to) {
    while (from < to) *d++ = *from++;
    *d = '\0';
}

}  // namespace

int16_t lookup_word(const char* p, const char* const table[]) {
    while (is_blank(*p)) ++p;
    // word_is for each keyword, with the word's length taken once: a keyword matches when its
    // first `length` characters are the word's under letter case and it ends there. The
    // word's characters are no blanks, so a keyword that ends sooner differs at its NUL.
    // A keyword whose first character differs is passed over at once; the table's closing
    // "" never matches, as the word's first character is no blank.
    std::size_t length = 0;
    while (!ends_word(p[length])) ++length;
    if (length == 0) return -1;
    unsigned char first = fold_case(p[0]);
    for (int16_t i = 0;; ++i) {
        const char* k = table[i];
        if (fold_case(k[0]) != first) {
            if (k[0] == '\0') return -1;
            continue;
        }
        std::size_t j = 1;
        while (j < length && same_under_case(k[j], p[j])) ++j;
        if (j == length && ends_word(k[length])) return i;
    }
}

namespace {

// The first eight characters of a word, each folded, in the bytes of an integer from the
// lowest up: two words agree there under letter case when their heads are equal.
uint64_t head_byte(const char* p, std::size_t i) {
    return static_cast<uint64_t>(fold_case(p[i])) << (8 * i);
}
uint64_t head_of(const char* p, std::size_t length) {
    uint64_t head = 0;
    for (std::size_t i = 0; i < length && i < 8; ++i) head |= head_byte(p, i);
    return head;
}

}  // namespace

KeywordIndex index_keywords(const char* const table[]) {
    KeywordIndex index{table, 0, {}, {}, {}, 0};
    for (; table[index.count][0] != '\0' && index.count < KEYWORD_INDEX_SIZE; ++index.count) {
        std::size_t length = std::strlen(table[index.count]);
        index.length[index.count] = static_cast<uint8_t>(length);
        index.head[index.count] = head_of(table[index.count], length);
        uint16_t bit = static_cast<uint16_t>(1u << index.count);
        if (length < KEYWORD_INDEX_SIZE)
            index.of_length[length] = static_cast<uint16_t>(index.of_length[length] | bit);
        else
            index.longer = static_cast<uint16_t>(index.longer | bit);
    }
    return index;
}

int16_t lookup_keyword(char* p, const KeywordIndex& index, char** next) {
    while (is_blank(*p)) ++p;
    std::size_t length = 0;
    uint64_t head = 0;  // head_of, taken on the way
    for (; length < 8 && !ends_word(p[length]); ++length)
        head |= head_byte(p, length);
    while (!ends_word(p[length])) ++length;
    *next = skip_blanks(p + length);
    // The keywords of the word's length, in table order (lowest bit first), so that the
    // first keyword that matches wins as in lookup_word.
    unsigned candidates = length < KEYWORD_INDEX_SIZE ? index.of_length[length] : index.longer;
    for (; candidates != 0; candidates &= candidates - 1) {
        int16_t i = static_cast<int16_t>(std::countr_zero(candidates));
        if (index.length[i] != length || index.head[i] != head) continue;
        const char* k = index.table[i];
        std::size_t j = 8;
        while (j < length && same_under_case(k[j], p[j])) ++j;
        if (j >= length) return i;
    }
    return -1;
}

char* read_digits16(char* p, int16_t* target) {
    // Unsigned arithmetic wraps modulo 2^32, of which the low 16 bits are those of a
    // 16-bit wrap at every step.
    uint32_t value = static_cast<uint16_t>(*target);
    while (is_digit(*p)) {
        value = value * 10 + static_cast<uint32_t>(*p - '0');
        ++p;
    }
    *target = wrap16(static_cast<int32_t>(value & 0xFFFFu));
    return p;
}

char* read_number16(char* p, int16_t* result) {
    char* start = p;
    p = skip_blanks(p);
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    int16_t value = 0;
    if (!is_digit(*p)) {
        // No digits: nothing was read, as the standard conversion reports it.
        *result = 0;
        return start;
    }
    p = read_digits16(p, &value);
    *result = negative ? wrap16(-static_cast<int32_t>(value)) : value;
    return p;
}

char* parse_pair(char* p, int16_t* a, int16_t* b) {
    bool a_negative = false;
    bool b_negative = false;
    if (*p == '-') {
        a_negative = true;
        ++p;
    }
    p = read_digits16(p, a);
    if (*p == ',') ++p;
    if (*p == '-') {
        b_negative = true;
        ++p;
    }
    p = read_digits16(p, b);
    if (a_negative) *a = wrap16(-static_cast<int32_t>(*a));
    if (b_negative) *b = wrap16(-static_cast<int32_t>(*b));
    return p;
}

char* copy_word(char* d, char* p) {
    char* from = nullptr;
    char* to = nullptr;
    char* after = word_bounds(p, &from, &to);
    copy_all(d, from, to);
    return after;
}

char* copy_word_n(char* d, std::size_t size, char* p) {
    char* from = nullptr;
    char* to = nullptr;
    char* after = word_bounds(p, &from, &to);
    copy_cut(d, size, from, to);
    return after;
}

char* skip_word(char* p) {
    char* from = nullptr;
    char* to = nullptr;
    return word_bounds(p, &from, &to);
}

// Saturates at the largest 16-bit count, so that a caller never sees a negative length.
int16_t word_length(const char* p) {
    const char* q = p;
    if (*q == '"') {
        ++q;
        while (*q != '\0' && *q != '"') ++q;
    } else {
        while (!ends_word(*q)) ++q;
    }
    std::ptrdiff_t n = q - p;
    return n > INT16_MAX ? INT16_MAX : static_cast<int16_t>(n);
}

char* copy_token(char* d, char* p) {
    char* end = skip_nonblanks(p);
    copy_all(d, p, end);
    return end;
}

char* copy_token_n(char* d, std::size_t size, char* p) {
    char* end = skip_nonblanks(p);
    copy_cut(d, size, p, end);
    return end;
}

uint32_t take_folded(const char** p, const char* end) {
    uint32_t ch = 0;
    int16_t n = utf8_decode_char(*p, end, &ch);
    if (n > 0) {
        *p += n;
        // A fold of other bytes (K of the Kelvin sign, ſ) is no fold, as upper_string
        // keeps a text's length: texts the same under letter case have the same length.
        const uint32_t folded = unicode_fold(ch);
        char bytes[UTF8_CHAR_MAX];
        return utf8_encode_char(folded, bytes) == n ? folded : ch;
    }
    if (n == 0) return 0;
    // A byte that starts no character is itself, equal to no other: a value beyond every
    // character.
    return 0x80000000u | static_cast<unsigned char>(*(*p)++);
}

bool same_char_under_case(const char** a, const char** b, const char* a_end, const char* b_end) {
    uint32_t a_char = 0, b_char = 0;
    const int16_t n = utf8_decode_char(*a, a_end, &a_char);
    if (n > 0 && utf8_decode_char(*b, b_end, &b_char) == n && a_char == b_char) {
        *a += n;
        *b += n;
        return true;
    }
    return take_folded(a, a_end) == take_folded(b, b_end);
}

int16_t word_is_beyond_ascii(const char* p, const char* k, const char* keyword) {
    // The bytes before were the same: back to the start of the character both are in.
    while (k > keyword && (static_cast<unsigned char>(*k) & 0xC0) == 0x80) {
        --k;
        --p;
    }
    for (;;) {
        if (ends_word(*k)) return ends_word(*p) ? 1 : 0;
        if (ends_word(*p)) return 0;
        if (beyond_ascii(*k, *p)) {
            if (!same_char_under_case(&k, &p)) return 0;
        } else if (!same_under_case(*k++, *p++)) {
            return 0;
        }
    }
}

bool same_text_under_case(const char* a, std::size_t a_length, const char* b, std::size_t b_length) {
    if (a_length != b_length) return false;  // folds keep a character's bytes
    const char* a_end = a + a_length;
    const char* b_end = b + b_length;
    while (a < a_end && b < b_end) {
        if (beyond_ascii(*a, *b)) {
            if (!same_char_under_case(&a, &b, a_end, b_end)) return false;
        } else if (!same_under_case(*a++, *b++)) {
            return false;
        }
    }
    return a == a_end && b == b_end;
}

namespace {

// Each character of the text through the mapping, written back in place where its mapped
// form takes as many bytes as it does, so that the text keeps its length (a name is mapped
// where it stands); a byte that starts no character stays.
void map_letters(char* s, uint32_t (*map)(uint32_t)) {
    char* out = s;
    for (const char* p = s; *p != '\0';) {
        if (static_cast<unsigned char>(*p) < 0x80) {
            *out++ = static_cast<char>(map(static_cast<unsigned char>(*p++)));
            continue;
        }
        uint32_t ch = 0;
        int16_t n = utf8_decode_char(p, nullptr, &ch);
        if (n <= 0) {
            *out++ = *p++;
            continue;
        }
        char mapped[UTF8_CHAR_MAX];
        int16_t m = utf8_encode_char(map(ch), mapped);
        if (m == n) {
            for (int16_t i = 0; i < m; ++i) *out++ = mapped[i];
        } else {
            for (int16_t i = 0; i < n; ++i) *out++ = p[i];
        }
        p += n;
    }
    *out = '\0';
}

}  // namespace

void upper_string(char* s) { map_letters(s, unicode_upper); }

void lower_string(char* s) { map_letters(s, unicode_lower); }

// The scan looks at the first character only as a possible full stop: ".dat" keeps its
// form, while a lone separator gets the extension after it.
void add_default_extension(char* path, const char* extension) {
    std::size_t length = 0;
    while (path[length] != '\0') ++length;
    std::size_t i = length > 0 ? length - 1 : 0;
    while (i > 0 && path[i] != '\\' && path[i] != ':' && path[i] != '.' && path[i] != '/') --i;
    if (path[i] == '.') return;
    char* end = path + length;
    while (*extension != '\0') *end++ = *extension++;
    *end = '\0';
}
