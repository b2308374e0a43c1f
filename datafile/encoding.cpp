// The data file's encoding, decided once for the whole file.
#include "datafile/encoding.h"

#include <cstring>

#include "base/memory.h"
#include "datafile/reader.h"
#include "platform/system.h"
#include "program/limits.h"
#include "text/utf8.h"

// Opens a data file, settles one encoding for all of it and gives back a stream whose next byte is
// the first after any mark. The first bytes are checked for a mark; a UTF-16 file is then
// converted whole and read from memory, and a file without a mark is scanned line by line and
// rewound. The converted text must outlive its stream, so a list holds each text until
// close_data_file is called with that stream. The decision is kept in a global that changes only
// when an open succeeds.
DataEncoding data_file_encoding = ENCODING_UNDECIDED;

namespace {

// The UTF-16 text converted for a stream in memory: it lives until its stream is closed.
struct HeldText {
    FILE* file;
    std::unique_ptr<char[]> text;
    std::unique_ptr<HeldText> next;
};
std::unique_ptr<HeldText> held_texts;
const char* own_failure = nullptr;  // why open_data_file failed after the file was opened

// The bytes go through uint8_t because a plain char may be signed and would spread its sign into
// the other half. Bytes 35 D8 give 0xD835 when little-endian.
uint16_t code_unit(const char* p, bool big_endian) {
    uint8_t a = static_cast<uint8_t>(p[0]), b = static_cast<uint8_t>(p[1]);
    return big_endian ? uint16_t(a << 8 | b) : uint16_t(b << 8 | a);
}

// The first bytes of the file, as many as a mark takes; fewer when the file is shorter.
std::size_t read_start(FILE* file, char* start, std::size_t n) {
    std::size_t got = std::fread(start, 1, n, file);
    // A file shorter than n leaves the end-of-file flag set; it must not carry over to the reads
    // that follow.
    std::clearerr(file);
    return got;
}

// The UTF-16 file read whole and converted: a stream over its UTF-8 text, or nullptr.
FILE* open_utf16(FILE* file, bool big_endian) {
    long size = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    // Size is -1 when seeking or telling failed. Reading starts at 2, past the mark.
    if (size < 2 || std::fseek(file, 2, SEEK_SET) != 0) {
        own_failure = "The file cannot be read";
        return nullptr;
    }
    std::size_t n = static_cast<std::size_t>(size - 2);
    std::unique_ptr<char[]> bytes = alloc_text(n + 1);
    std::unique_ptr<HeldText> held = alloc_record<HeldText>();
    if (!bytes || !held) {
        own_failure = "Cannot allocate memory";
        return nullptr;
    }
    n = std::fread(bytes.get(), 1, n, file);
    std::size_t length = 0;
    held->text = utf16_to_utf8(bytes.get(), n, big_endian, &length);
    if (!held->text) {
        own_failure = "Cannot allocate memory";
        return nullptr;
    }
    held->file = sys_read_memory(held->text.get(), length);
    if (!held->file) {
        own_failure = "Cannot allocate memory";
        return nullptr;
    }
    // The new record goes to the head of the list, which owns it from here on.
    held->next = std::move(held_texts);
    held_texts = std::move(held);
    return held_texts->file;
}

}  // namespace

DataEncoding encoding_by_mark(const char* data, std::size_t n, std::size_t* mark_size) {
    const auto* b = reinterpret_cast<const unsigned char*>(data);
    *mark_size = 0;
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        *mark_size = 3;
        return ENCODING_UTF8_MARK;
    }
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        *mark_size = 2;
        return ENCODING_UTF16LE;
    }
    if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        *mark_size = 2;
        return ENCODING_UTF16BE;
    }
    return ENCODING_UNDECIDED;
}

std::unique_ptr<char[]> utf16_to_utf8(const char* data, std::size_t n, bool big_endian, std::size_t* length) {
    // A code unit takes at most three bytes of UTF-8; a pair of them four.
    std::unique_ptr<char[]> text = alloc_text(n / 2 * 3 + 1);
    if (!text) return nullptr;
    char* to = text.get();
    // A last odd byte is not a whole code unit and is dropped.
    for (std::size_t i = 0; i + 1 < n; i += 2) {
        uint32_t ch = code_unit(data + i, big_endian);
        // The low half is looked at only if both its bytes are there. D835 DC00 joins into
        // U+1D400, and the extra step of 2 passes over the second unit.
        if (ch >= 0xD800 && ch <= 0xDBFF && i + 3 < n) {
            uint32_t low = code_unit(data + i + 2, big_endian);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                ch = utf16_join(ch, low);
                i += 2;
            }
        }
        // Only a half without its partner is still in this range.
        if (ch >= 0xD800 && ch <= 0xDFFF) ch = 0xFFFD;
        to += utf8_encode_char(ch, to);
    }
    *to = '\0';
    *length = static_cast<std::size_t>(to - text.get());
    return text;
}

DataFileText decide_line_encoding(FILE* file) {
    DataFileText found = {ENCODING_UTF8, 0};
    long start = std::ftell(file);
    char line[LINE_BUFFER_SIZE];
    long number = 0;
    bool line_start = true;  // the piece read next begins a line
    bool took_newline = false;
    while (read_line_bytes(file, line, LINE_BUFFER_SIZE, &took_newline)) {
        // A line longer than the buffer comes in several pieces, and only the first is counted, so
        // the number is that of the line.
        if (line_start) ++number;
        line_start = took_newline;
        if (!utf8_valid(line, nullptr)) {
            found = {ENCODING_CODE_PAGE, number};
            break;
        }
    }
    std::clearerr(file);
    if (start >= 0) std::fseek(file, start, SEEK_SET);
    return found;
}

// The reason set here comes first, since in those cases the system did open the file.
const char* data_file_failure() { return own_failure ? own_failure : sys_open_failure(); }

FILE* open_data_file(const char* path, DataFileText* text) {
    own_failure = nullptr;
    FILE* file = sys_open_read(path);
    if (!file) return nullptr;
    char start[3] = {};
    std::size_t mark = 0;
    DataEncoding encoding = encoding_by_mark(start, read_start(file, start, sizeof start), &mark);
    DataFileText found = {encoding, 0};
    if (encoding == ENCODING_UTF16LE || encoding == ENCODING_UTF16BE) {
        FILE* converted = open_utf16(file, encoding == ENCODING_UTF16BE);
        // The converted stream reads from memory, so the file is closed whether or not the
        // conversion worked.
        std::fclose(file);
        file = converted;
        if (!file) return nullptr;
    } else {
        // Goes back to just after the mark: 3 for UTF-8 with a mark, 0 without one, which the scan
        // then takes as its start.
        std::fseek(file, static_cast<long>(mark), SEEK_SET);
        if (encoding == ENCODING_UNDECIDED) found = decide_line_encoding(file);
    }
    data_file_encoding = found.encoding;
    if (text) *text = found;
    return file;
}

void close_data_file(FILE* file) {
    if (!file) return;
    // The stream is closed before its text is freed, because it reads from that text.
    std::fclose(file);
    // The text a UTF-16 file was read into goes with its stream.
    for (std::unique_ptr<HeldText>* link = &held_texts; *link; link = &(*link)->next) {
        if ((*link)->file != file) continue;
        // Taking the record out first lets its successor move into the link, so the rest of the
        // list stays owned.
        std::unique_ptr<HeldText> gone = std::move(*link);
        *link = std::move(gone->next);
        return;
    }
}

const char* encoding_name(DataEncoding encoding) {
    switch (encoding) {
        case ENCODING_UTF8_MARK: return "UTF-8 with a byte order mark";
        case ENCODING_UTF16LE: return "UTF-16 (little-endian, with its byte order mark)";
        case ENCODING_UTF16BE: return "UTF-16 (big-endian, with its byte order mark)";
        case ENCODING_CODE_PAGE: return "an old file of a DOS code page";
        default: return "UTF-8";
    }
}
