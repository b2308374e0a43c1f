// The word scanner: positions into writable, NUL-terminated texts, moved forward in place.
// Nothing here allocates, reports or fails; at the end of the text each stops at the NUL.
#pragma once
#include <cstddef>
#include <cstdint>

// The character classes of the scanners, one table load a character: BLANK for space, tab,
// line feed, vertical tab, form feed and carriage return (nothing else); WORD_END for the
// blanks and the NUL, where every word of the data language ends.
enum : uint8_t { CHAR_BLANK = 1, CHAR_WORD_END = 2 };
struct CharClasses {
    uint8_t of[256];
};
constexpr CharClasses make_char_classes() {
    CharClasses classes{};
    for (unsigned c = 9; c <= 13; ++c) classes.of[c] = CHAR_BLANK | CHAR_WORD_END;
    classes.of[static_cast<unsigned char>(' ')] = CHAR_BLANK | CHAR_WORD_END;
    classes.of[0] = CHAR_WORD_END;
    return classes;
}
inline constexpr CharClasses char_classes = make_char_classes();

// These are inline: every scanner of the system runs through them.
inline bool is_blank(char c) { return (char_classes.of[static_cast<unsigned char>(c)] & CHAR_BLANK) != 0; }

inline char* skip_blanks(char* p) {
    while (is_blank(*p)) ++p;
    return p;
}
// The NUL or a blank.
inline bool ends_word(char c) { return (char_classes.of[static_cast<unsigned char>(c)] & CHAR_WORD_END) != 0; }
inline char* skip_nonblanks(char* p) {
    while (!ends_word(*p)) ++p;
    return p;
}
// The start of the word after the current one, or the end of the text.
inline char* next_word(char* p) { return skip_blanks(skip_nonblanks(skip_blanks(p))); }
// The index of the first keyword of table (ended by "") that word_is matches, or -1.
int16_t lookup_word(const char* p, const char* const table[]);
// A keyword table (of at most KEYWORD_INDEX_SIZE keywords, without blanks or control
// characters) with each keyword's length and first eight characters under letter case
// taken once, for the lookups that run on every script line.
constexpr int KEYWORD_INDEX_SIZE = 16;
struct KeywordIndex {
    const char* const* table;
    int16_t count;
    uint8_t length[KEYWORD_INDEX_SIZE];
    uint64_t head[KEYWORD_INDEX_SIZE];  // the characters' folds (fold_case), zero past the end
    // For each word length below KEYWORD_INDEX_SIZE, a bit for each keyword of that length;
    // the keywords of greater lengths together: a lookup tries only keywords of its length.
    uint16_t of_length[KEYWORD_INDEX_SIZE];
    uint16_t longer;
};
static_assert(KEYWORD_INDEX_SIZE <= 16, "a keyword's bit must fit of_length");
KeywordIndex index_keywords(const char* const table[]);
// lookup_word over the indexed table: the same index for every word. *next is set to the
// start of the word after it, as next_word gives it.
int16_t lookup_keyword(char* p, const KeywordIndex& index, char** next);
// Accumulates "a,b" onto *a and *b (no blanks, optional minus signs, comma optional).
char* parse_pair(char* p, int16_t* a, int16_t* b);
// Copies the word or quoted content at p into d (room for word_length(p) + 1 assumed) and
// returns the position after it.
char* copy_word(char* d, char* p);
// As copy_word, but writes at most size - 1 characters and the NUL: a longer word is cut.
// Returns the same position as copy_word.
char* copy_word_n(char* d, std::size_t size, char* p);
char* skip_word(char* p);
int16_t word_length(const char* p);
// Where the word or quoted text at p ends, as copy_word returns it; *content_start and
// *content_end delimit what copy_word copies (a quote's content, without its quotes).
char* word_bounds(char* p, char** content_start, char** content_end);
// The end of the text at p, where a command that takes the rest of its line goes on.
char* end_of_line(char* p);
// The one letter-case rule of keywords, names, labels and issame: two characters are the
// same under letter case when their folds are equal (unicode_fold: letters of every
// alphabet by Unicode's simple case mapping, no other character folded). fold_case is the
// rule's form for a byte of ASCII, where the keyword tables (all ASCII) are compared and
// every text is stepped through fast; a byte from 0x80 on folds to itself there, and
// same_char_under_case folds the character it begins whole. Every compare, hash and head
// of a word that ignores letter case folds through here.
inline unsigned char fold_case(char c) {
    unsigned char b = static_cast<unsigned char>(c);
    return b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b | 0x20u) : b;
}
inline bool same_under_case(char a, char b) { return fold_case(a) == fold_case(b); }
// Whether a byte of either text begins a character beyond ASCII, which is folded whole.
inline bool beyond_ascii(char a, char b) { return static_cast<unsigned char>(a | b) >= 0x80; }
// The fold of the character at *p (unicode_fold, where the fold takes the character's own
// number of bytes: the Kelvin sign is no k, ſ no s), *p moved past it; a byte that starts no
// character folds to a value of its own (beyond every character), one byte on; 0 at the end
// of a text (end, or nullptr for its NUL), which is never read past.
uint32_t take_folded(const char** p, const char* end = nullptr);
// Compares the characters at *a and *b under letter case, moving both past them (to end, or
// nullptr for a text's NUL). The same character is the same under letter case: only two
// characters that differ are folded.
bool same_char_under_case(const char** a, const char** b, const char* a_end = nullptr,
                          const char* b_end = nullptr);
// Whether two texts of counted bytes are the same under letter case, character by character.
bool same_text_under_case(const char* a, std::size_t a_length, const char* b, std::size_t b_length);
// 1 when the word at p (leading blanks skipped) is the keyword, letter case ignored. Inline,
// so that a keyword written in the call is compared as a constant.
// word_is from the first byte at which the word (p) and the keyword (k, of the keyword
// starting at keyword) differ, where one of them is beyond ASCII: the character it is part
// of is compared under letter case whole, and the rest after it.
int16_t word_is_beyond_ascii(const char* p, const char* k, const char* keyword);
inline int16_t word_is(const char* p, const char* keyword) {
    while (is_blank(*p)) ++p;
    for (const char* k = keyword;; ++k, ++p) {
        if (ends_word(*k)) return ends_word(*p) ? 1 : 0;
        // Bytes the same under ASCII's case go on (neither is a word's end then); a word
        // that ends sooner differs, whatever the keyword has there.
        if (same_under_case(*k, *p)) continue;
        return beyond_ascii(*k, *p) && !ends_word(*p) ? word_is_beyond_ascii(p, k, keyword) : 0;
    }
}
// Copies up to the first blank (quotes are ordinary) and returns the position of that blank.
char* copy_token(char* d, char* p);
// As copy_token, cut at size - 1 characters; returns the same position as copy_token.
char* copy_token_n(char* d, std::size_t size, char* p);
// The letters of a UTF-8 text in place as capitals or small letters (unicode_upper,
// unicode_lower): ağaç becomes AĞAÇ. A letter whose other form takes other bytes than it
// does stays as it is (ı, ſ, ɐ), so that the text keeps its length.
void upper_string(char* s);
void lower_string(char* s);
// Appends the extension (with its dot) when the path has none; the caller gives room.
void add_default_extension(char* path, const char* extension);

// Accumulates the decimal digits at p onto *target (target * 10 + digit, 16-bit wrap) and
// returns the position after them. Every decimal number of the data language is read here.
char* read_digits16(char* p, int16_t* target);
// The standard decimal conversion: blanks and tabs skipped, one optional sign, digits; no
// digits give 0. Keeps the low 16 bits. Returns the position after the digits, or p itself
// when there are none.
char* read_number16(char* p, int16_t* result);
