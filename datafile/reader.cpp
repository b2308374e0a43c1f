// The data file: its line reader with scrambled lines, section words, and the small readers.
#include "datafile/reader.h"

#include <cstring>
#include <iterator>

#include "base/memory.h"
#include "datafile/encoding.h"
#include "lex/words.h"
#include "platform/file_read.h"
#include "text/compose.h"
#include "text/locale_text.h"
#include "text/utf8.h"
#include "video/message.h"

const char* const section_words[] = {"unknown", "menu", "script", ""};
static_assert(std::size(section_words) == SECTION_KINDS + 1);

namespace {

// The longest line, newline excluded, that the reader takes in one piece from its largest
// buffer: a longer one would be restored piece by piece.
constexpr std::size_t LONGEST_SCRAMBLED_LINE = LINE_BUFFER_SIZE - 2;

bool high_bit(char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; }

// The byte at index i of the line made of `blanks` leading blanks and then body.
char line_byte(const char* body, std::size_t blanks, std::size_t i) {
    return i < blanks ? ' ' : body[i - blanks];
}

// Whether the line of `blanks` blanks and the body (length bytes, no newline) scrambles into
// a form that the reader restores: the first byte gets the high bit, no byte becomes a NUL
// or a newline, and the last one does not become the CR that the reader drops before a
// newline.
bool scrambles_cleanly(const char* body, std::size_t length, std::size_t blanks) {
    std::size_t total = blanks + length;
    if (total == 0) return false;
    uint8_t key = SCRAMBLE_KEY;
    for (std::size_t i = 0; i < total; ++i) {
        uint8_t s = static_cast<uint8_t>(static_cast<uint8_t>(line_byte(body, blanks, i)) ^ key);
        if (s == 0 || s == '\n') return false;
        if (i == 0 && (s & 0x80) == 0) return false;
        if (i + 1 == total && s == '\r') return false;
        key = static_cast<uint8_t>(key - 1);
    }
    return true;
}

}  // namespace

namespace {

// The stream whose last piece ended inside a line, and where that piece ended: the next
// piece read there continues the line.
FILE* continued_file = nullptr;
long continued_at = -1;

// A full piece (n bytes) that ends inside a UTF-8 character gives that character's bytes
// back to the stream, for the next piece; the new length. A piece of one character, or a
// stream that cannot step back, keeps its bytes.
int16_t cut_at_character(FILE* file, char* line, int16_t n) {
    int16_t lead = static_cast<int16_t>(n - 1);
    while (lead > 0 && n - lead < UTF8_CHAR_MAX && (static_cast<uint8_t>(line[lead]) & 0xC0) == 0x80) --lead;
    uint32_t ch = 0;
    if (lead == 0 || utf8_decode_char(line + lead, line + n, &ch) != UTF8_CUT) return n;
    if (std::fseek(file, -static_cast<long>(n - lead), SEEK_CUR) != 0) return n;
    return lead;
}

// Reads one line or piece as a text-mode stream does: a CR directly followed by a LF
// arrives as the LF alone, also when the CR would be the last character that fits. *high
// tells whether a byte read has its high bit set: a line without one is ASCII as it stands.
char* read_piece(FILE* file, char* line, int16_t size, bool* took_newline, bool* high) {
    if (took_newline) *took_newline = false;
    *high = false;
    if (file == nullptr || line == nullptr || size < 2) return nullptr;
    // Asked only of the stream whose last piece was cut: most lines come in one piece.
    bool continues = continued_file == file && continued_at == std::ftell(file);
    int16_t n = 0;
    int c = EOF;
    int any = 0;
    // The stream is read by this program's one thread: the unlocked reads save a lock per
    // character.
    while (n < size - 1) {
        c = file_getc(file);
        if (c <= '\r') {  // one test for the printable characters
            if (c == EOF) break;
            if (c == '\r') {
                int after = file_getc(file);
                if (after == '\n') c = '\n';
                else if (after != EOF) std::ungetc(after, file);
            }
        }
        any |= c;
        line[n++] = static_cast<char>(c);
        if (c == '\n') {
            if (took_newline) *took_newline = true;
            break;
        }
    }
    if (n == 0) return nullptr;
    if (n == size - 1 && c != '\n') n = cut_at_character(file, line, n);
    line[n] = '\0';
    *high = (any & 0x80) != 0;
    // A piece after the first continues its line: only a line's start says it is scrambled.
    if (!continues) descramble_line(line);
    bool cut = n > 0 && line[n - 1] != '\n';
    continued_file = cut ? file : nullptr;
    continued_at = cut ? std::ftell(file) : -1;
    return line;
}

// Turns a line read as bytes (in a buffer of size bytes) into text inside, by the data
// file's encoding (datafile/encoding.h).
void line_from_file(char* line, std::size_t size) {
    // A line of an old file is its code page's bytes, even where it happens to be UTF-8.
    if (data_file_encoding == ENCODING_CODE_PAGE && locale_is_utf8())
        text_from_code_page(line, size);
    else
        text_from_locale(line, size);
    text_compose(line);  // NFC, as text comes in
}

}  // namespace

char* read_line(FILE* file, char* line, int16_t size, bool* took_newline) {
    bool high = false;
    if (read_piece(file, line, size, took_newline, &high) == nullptr) return nullptr;
    if (high) line_from_file(line, static_cast<std::size_t>(size));  // an ASCII line is the same in every encoding
    return line;
}

char* read_line_bytes(FILE* file, char* line, int16_t size, bool* took_newline) {
    bool high = false;
    return read_piece(file, line, size, took_newline, &high);
}

void descramble_line(char* line) {
    if (!high_bit(line[0])) return;
    uint8_t key = SCRAMBLE_KEY;
    for (char* p = line; *p != '\0'; ++p) {
        if (*p == '\n') continue;
        *p = static_cast<char>(static_cast<uint8_t>(*p) ^ key);
        key = static_cast<uint8_t>(key - 1);
    }
}

int scramble_line(const char* plain, char* out, std::size_t size) {
    if (size > 0) out[0] = '\0';
    // The line ends at its first newline; a CR before it is dropped by the reader anyway.
    const char* newline = std::strchr(plain, '\n');
    std::size_t written = newline ? static_cast<std::size_t>(newline - plain) : std::strlen(plain);
    std::size_t length = written;
    if (newline && length > 0 && plain[length - 1] == '\r') --length;
    std::size_t end_length = newline ? 1 : 0;

    bool scramble = false;
    std::size_t blanks = 0;
    if (length <= LONGEST_SCRAMBLED_LINE) {
        for (blanks = 0; blanks + length <= LONGEST_SCRAMBLED_LINE; ++blanks) {
            if (scrambles_cleanly(plain, length, blanks)) {
                scramble = true;
                break;
            }
        }
    }
    // A line left plain keeps every byte, the CR before its newline included: the reader
    // drops that CR itself, and a CR before it (CR CR LF) must stay.
    if (!scramble) {
        blanks = written > 0 && high_bit(plain[0]) ? 1 : 0;
        length = written;
    }

    std::size_t total = blanks + length;
    if (total + end_length + 1 > size) return -1;
    uint8_t key = SCRAMBLE_KEY;
    for (std::size_t i = 0; i < total; ++i) {
        char b = line_byte(plain, blanks, i);
        if (scramble) {
            b = static_cast<char>(static_cast<uint8_t>(b) ^ key);
            key = static_cast<uint8_t>(key - 1);
        }
        out[i] = b;
    }
    if (newline) out[total] = '\n';
    out[total + end_length] = '\0';
    return static_cast<int>(total + end_length);
}

std::unique_ptr<char[]> alloc_shrinking(int16_t* size) {
    while (*size > 0) {
        if (auto block = alloc_text(static_cast<std::size_t>(*size))) return block;
        *size = static_cast<int16_t>(*size / 2);
    }
    *size = 0;
    return nullptr;
}

int16_t find_section(FILE* file, SectionLines* lines, const char* keyword, const char* name) {
    lines->size = LINE_BUFFER_SIZE;
    lines->line = alloc_shrinking(&lines->size);
    lines->header = nullptr;
    if (!lines->line) {
        show_message("error: no memory for input line");
        return -1;
    }
    while (read_line(file, lines->line.get(), lines->size)) {
        char* p = skip_blanks(lines->line.get());
        // Most lines differ from the keyword in their first letter.
        if (same_under_case(*p, *keyword) && word_is(p, keyword) && (name == nullptr || word_is(next_word(p), name))) {
            lines->header = p;
            return 0;
        }
    }
    return NO_SUCH_SECTION;
}

// An empty word gives an empty string and leaves the kind alone; a word gives a string of
// kind VALUE_STR. Without memory the string part is left empty (nullptr) and the kind alone.
char* read_string_value(char* p, Value* value) {
    int16_t n = word_length(p);
    if (n == 0) {
        value->string_value = alloc_text(1);
        return p;
    }
    std::size_t block_size = static_cast<std::size_t>(n) + 2;
    value->string_value = alloc_text(block_size);
    if (!value->string_value) {
        show_messagef("warning: no memory for string: %s", p);
        return skip_word(p);
    }
    value->kind = VALUE_STR;
    return copy_word_n(value->string_value.get(), block_size, p);
}

char* read_int_value(char* p, Value* value) {
    value->kind = VALUE_INT;
    return read_digits16(p, &value->int_value);
}
