// The data file's encoding, decided for the whole file when it is opened: UTF-8 (with or
// without a byte order mark), UTF-16 with its mark (read as the UTF-8 text it holds), or an
// old file of a DOS code page, which is what a file with one line that is not UTF-8 is.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

enum DataEncoding : int16_t {
    ENCODING_UNDECIDED,  // each line as it comes (text_from_locale): a stream not opened here
    ENCODING_UTF8,
    ENCODING_UTF8_MARK,  // begins with EF BB BF
    ENCODING_UTF16LE,    // begins with FF FE
    ENCODING_UTF16BE,    // begins with FE FF
    ENCODING_CODE_PAGE,  // a line is not UTF-8: every line is the code page's bytes
};

// What the reader found the file to be, and the first line that is not UTF-8 (0 for none).
struct DataFileText {
    DataEncoding encoding;
    long first_old_line;
};

// The encoding that read_line reads the data file's lines by: set when the file is opened,
// the same for every section and every nested run of it.
extern DataEncoding data_file_encoding;

// Opens the data file as sys_open_read does and decides its encoding for read_line; *text
// (when given) receives the decision. A UTF-8 file's mark is passed over; a UTF-16 file is
// read as the UTF-8 text it holds, from memory. nullptr when the file cannot be opened. The
// file is closed with close_data_file.
FILE* open_data_file(const char* path, DataFileText* text);
// Why the last open_data_file gave nullptr, in the system's words (sys_open_failure), or
// "Cannot allocate memory" when a UTF-16 file's text found none; nullptr for a missing file.
const char* data_file_failure();
void close_data_file(FILE* file);
// An open data file with its owner, which closes it with close_data_file.
struct DataFileClose {
    void operator()(FILE* file) const { close_data_file(file); }
};
using OwnedDataFile = std::unique_ptr<FILE, DataFileClose>;

// The encoding of a file's bytes (the whole file in memory) by its mark alone: UTF-8 with a
// mark, UTF-16 either way, else ENCODING_UNDECIDED. *mark_size receives the mark's length.
DataEncoding encoding_by_mark(const char* data, std::size_t n, std::size_t* mark_size);
// The UTF-8 text of n bytes of UTF-16 (its mark left out), NUL-ended, with its length in
// *length; a lone surrogate becomes U+FFFD. nullptr when memory runs out.
std::unique_ptr<char[]> utf16_to_utf8(const char* data, std::size_t n, bool big_endian, std::size_t* length);
// Reads the stream's lines as the reader does (pieces descrambled as it descrambles them)
// and tells whether each one is UTF-8; the stream is rewound to where it was. The result
// is ENCODING_UTF8 or ENCODING_CODE_PAGE, with the first line that is not UTF-8.
DataFileText decide_line_encoding(FILE* file);
// The words check uses for an encoding: "UTF-8", "UTF-8 with a byte order mark", ...
const char* encoding_name(DataEncoding encoding);
