// Drawing one entry of a menu.
#include "screen/items.h"

#include <cstdio>
#include <cstring>

#include "base/memory.h"
#include "program/limits.h"
#include "records/menu.h"
#include "text/cell_width.h"
#include "text/utf8.h"
#include "vars/expand.h"
#include "vars/variables.h"
#include "video/frame.h"
#include "video/message.h"
#include "video/video.h"

namespace {

constexpr uint16_t MARKER_TOGGLE = 0x0800;
constexpr int32_t FORMAT_FIELD_LIMIT = 9999;  // largest width or precision a format may ask

// Draws a character of an entry's text, drawn from column from, and returns the cells it
// took (scr_put_char: a mark joins the character before it).
int32_t put_cell(uint32_t ch, uint16_t attr, int16_t row, int32_t col, int32_t from, int32_t room = -1) {
    return scr_put_char(row, wrap16(col), ch, attr, room, from);
}

// Foreground and background colours change places; intensity and blink are dropped.
uint8_t highlighted(uint8_t attr) { return uint8_t((attr & 0x07) << 4 | (attr >> 4 & 0x07)); }

// A conversion of a format as the C library reads it after its '%': flags, a width, a
// precision and h, up to the conversion character.
struct FormatField {
    bool left, alternate, zero, half;
    int32_t width;
    int32_t precision;  // -1 when none is written
    char conversion;    // 0 when the format ends first
};

// Reads the conversion at *p (just after its '%'), leaving *p at its conversion character.
// False when a width or a precision goes past FORMAT_FIELD_LIMIT.
bool read_format_field(const char** p, FormatField* field) {
    const char* q = *p;
    *field = FormatField{false, false, false, false, 0, -1, 0};
    for (; *q && std::strchr("-+ #0", *q); ++q) {
        if (*q == '-') field->left = true;
        if (*q == '#') field->alternate = true;
        if (*q == '0') field->zero = true;
    }
    for (; *q >= '0' && *q <= '9'; ++q)
        if ((field->width = field->width * 10 + (*q - '0')) > FORMAT_FIELD_LIMIT) return false;
    if (*q == '.') {
        field->precision = 0;
        for (++q; *q >= '0' && *q <= '9'; ++q)
            if ((field->precision = field->precision * 10 + (*q - '0')) > FORMAT_FIELD_LIMIT) return false;
    }
    if (*q == 'h') {
        field->half = true;
        ++q;
    }
    field->conversion = *q;
    *p = q;
    return true;
}

}  // namespace

// A string takes %s; an integer takes d i u x X o c. Flags, a width and a precision of
// digits are allowed where the C library defines them for the conversion (no '#' or '0'
// with s or c, no '#' with d i u, no precision with c), h only before d i u x X o. No %n,
// no '*', no other length modifier, no second conversion; %% is a literal anywhere.
char format_conversion(const char* format, uint16_t kind) {
    char found = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        if (found) return 0;
        FormatField field;
        if (!read_format_field(&p, &field) || !field.conversion) return 0;
        const char conversion = field.conversion;
        if (kind == VALUE_STR) {
            if (conversion != 's' || field.alternate || field.zero || field.half) return 0;
        } else if (kind == VALUE_INT) {
            if (!std::strchr("diuxXoc", conversion)) return 0;
            if (field.alternate && !std::strchr("xXo", conversion)) return 0;
            if (conversion == 'c' && (field.zero || field.precision >= 0 || field.half)) return 0;
        } else {
            return 0;
        }
        found = conversion;
    }
    return found;
}

namespace {

// A formatted text being written into its buffer of FORMAT_BUFFER_SIZE bytes: what does not
// fit is dropped, never part of a character.
struct FormatOutput {
    char* text;
    std::size_t length;
    bool full;  // something did not fit: nothing more is written
};

void put_format_bytes(FormatOutput* out, const char* from, std::size_t n) {
    if (out->full) return;
    std::size_t room = FORMAT_BUFFER_SIZE - 1 - out->length;
    if (n > room) out->full = true;
    n = utf8_cut(from, n, room);
    std::memcpy(out->text + out->length, from, n);
    out->length += n;
    out->text[out->length] = '\0';
}

void put_format_blanks(FormatOutput* out, int32_t count) {
    for (int32_t i = 0; i < count && !out->full; ++i) put_format_bytes(out, " ", 1);
}

// A string through a format that format_conversion has accepted for it: the literal text
// around the one %s as it stands (%% as %), and the string cut to the precision and padded
// to the width, both counted in cells (cell_width), so that a column of Cyrillic or Japanese
// names lines up as one of Latin names does. Returns the bytes written.
int32_t format_string(char* text, const char* format, const char* string) {
    FormatOutput out = {text, 0, false};
    text[0] = '\0';
    for (const char* p = format; *p != '\0';) {
        if (*p != '%') {
            const char* run = std::strchr(p, '%');
            if (run == nullptr) run = p + std::strlen(p);
            put_format_bytes(&out, p, static_cast<std::size_t>(run - p));
            p = run;
            continue;
        }
        ++p;
        if (*p == '%') {
            put_format_bytes(&out, "%", 1);
            ++p;
            continue;
        }
        FormatField field;
        read_format_field(&p, &field);
        ++p;  // the s
        const char* cut = string;
        int32_t cells = 0;
        while (*cut != '\0') {
            const char* next = cut;
            const int32_t width = cell_width(utf8_take(&next));
            if (field.precision >= 0 && cells + width > field.precision) break;
            cells += width;
            cut = next;
        }
        // A two-cell character that the precision cuts in half leaves a blank in its place.
        const int32_t halved = *cut != '\0' && field.precision > cells ? 1 : 0;
        const int32_t pad = field.width > cells + halved ? field.width - cells - halved : 0;
        if (!field.left) put_format_blanks(&out, pad);
        put_format_bytes(&out, string, static_cast<std::size_t>(cut - string));
        put_format_blanks(&out, halved);
        if (field.left) put_format_blanks(&out, pad);
    }
    return int32_t(out.length);
}

// The byte that %c writes for a code from 128 is a character of the code page that old text
// is in, as it showed there: that byte, which is no UTF-8, becomes its character.
int32_t decode_code_byte(char* text, int32_t written) {
    for (int32_t i = 0; i < written; ++i) {
        uint32_t ch = 0;
        if (utf8_decode_char(text + i, text + written, &ch) != UTF8_INVALID) continue;
        char glyph[UTF8_CHAR_MAX];
        const int16_t n = utf8_encode_char(video_char_of_byte(static_cast<uint8_t>(text[i])), glyph);
        if (written - 1 + n > FORMAT_BUFFER_SIZE - 1) return i;  // no room: the text ends before it
        std::memmove(text + i + n, text + i + 1, std::size_t(written - i - 1));
        std::memcpy(text + i, glyph, std::size_t(n));
        written += n - 1;
        text[written] = '\0';
        return written;
    }
    return written;
}

// Formats a value of the given kind into text (FORMAT_BUFFER_SIZE bytes) and returns the
// number of characters to draw. Integers are seen as the 16-bit int: %d of -1 is -1, %u %x
// %X %o of -1 are 65535 ffff FFFF 177777. A format that does not take exactly one value of
// the kind is shown as it stands, so the author sees it. Longer output is cut at 199.
int32_t format_value(char* text, uint16_t kind, int16_t number, const char* string,
                     const char* format, bool has_text) {
    if (format && !*format) format = nullptr;
    if (kind == VALUE_INT && !format) format = "%d";
    if (kind == VALUE_STR && !format) {
        if (!has_text) return 0;
        format = "%s";
    }
    if (kind != VALUE_INT && kind != VALUE_STR) return 0;

    int written = 0;
    const char conversion = format_conversion(format, kind);
    if (!conversion) {
        FormatOutput out = {text, 0, false};
        put_format_bytes(&out, format, std::strlen(format));
        return int32_t(out.length);
    }
    if (kind == VALUE_STR) return format_string(text, format, string ? string : "");
    // The one place that formats with a text from the data file: the entry's `using` format,
    // which format_conversion above has checked takes exactly this one value.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    if (std::strchr("uxXo", conversion)) {
        written = std::snprintf(text, FORMAT_BUFFER_SIZE, format, unsigned(uint16_t(number)));
    } else {
        written = std::snprintf(text, FORMAT_BUFFER_SIZE, format, int(number));
    }
#pragma GCC diagnostic pop
    if (written < 0) return 0;
    if (written >= FORMAT_BUFFER_SIZE) written = FORMAT_BUFFER_SIZE - 1;
    if (written < FORMAT_BUFFER_SIZE - 1) text[written] = '\0';
    return conversion == 'c' ? decode_code_byte(text, written) : written;
}

// draw_value on the parts of a value, so that an entry's own text can be drawn without a
// Value that would own it.
int16_t draw_formatted(uint16_t kind, int16_t number, const char* string, const MenuItem* item) {
    std::unique_ptr<char[]> text = alloc_text(FORMAT_BUFFER_SIZE);
    if (!text) {
        show_message("not enough memory for string buffer");
        return -1;
    }
    CursorState cursor = {};
    scr_get_cursor(&cursor);
    const int32_t n = format_value(text.get(), kind, number, string,
                                   item->param.string_value.get(), item->text != nullptr);
    const uint16_t attr = uint16_t(item->attr << 8);
    const char* end = text.get() + n;
    int32_t col = item->col;
    for (const char* p = text.get(); p < end;) col += put_cell(utf8_take_counted(&p, end), attr, item->row, col, item->col);
    scr_set_cursor(&cursor);
    return 0;
}

// Draws the label text from the entry's place: the character after an ampersand is the
// marker, drawn with the intensity bit toggled. A trailing ampersand marks nothing and draws
// nothing. Returns the cells consumed, ampersands included (one each); *cells gets those
// drawn.
int32_t draw_label_text(const char* s, const MenuItem* item, uint16_t attr, int32_t* cells) {
    int32_t consumed = 0, x = 0;
    for (const char* p = s; *p;) {
        uint16_t a = attr;
        if (*p == '&') {
            ++p;
            ++consumed;
            if (!*p) break;
            a ^= MARKER_TOGGLE;
        }
        const int32_t taken = put_cell(utf8_take(&p), a, item->row, int32_t(item->col) + x, item->col);
        x += taken;
        consumed += taken;
    }
    *cells = x;
    return consumed;
}

void draw_label(MenuItem* item, uint16_t attr) {
    if (!item->text) return;
    int32_t cells = 0;
    std::unique_ptr<char[]> expanded = alloc_text(LABEL_BUFFER_SIZE);
    if (!expanded) {
        draw_label_text(item->text.get(), item, attr, &cells);
        return;
    }
    expand_text(expanded.get(), LABEL_BUFFER_SIZE, item->text.get());
    const int32_t consumed = draw_label_text(expanded.get(), item, attr, &cells);
    if (item->length != 0 && item->length > consumed)
        scr_write_run(make_cell(' ', attr), item->row, wrap16(int32_t(item->col) + cells),
                      int16_t(item->length - consumed));
}

// menu width - 4 cells of the pattern repeated, or of minus signs without one (an empty
// pattern counts as none).
void draw_separator(const Menu* menu, const MenuItem* item, uint16_t attr) {
    const char* pattern = item->text.get();
    const char* p = pattern;
    const int32_t count = int32_t(menu->width) - 4;
    // A pattern of marks alone joins them to its first cell once it is full: the row ends.
    for (int32_t i = 0, idle = 0; i < count && idle <= 2 * VIDEO_MARKS_MAX;) {
        if (p != nullptr && *p == '\0') p = pattern;  // the pattern again from its start
        const uint32_t ch = p != nullptr && *p != '\0' ? utf8_take(&p) : '-';
        const int32_t taken = put_cell(ch, attr, item->row, int32_t(item->col) + i, item->col, count - i);
        i += taken;
        idle = taken == 0 ? idle + 1 : 0;
    }
}

void draw_decoration(MenuItem* item) {
    if (item->kind == KIND_BOX) {
        draw_border(item_style(item), item->row, item->col, item->length, item->height);
    } else if (item->kind == KIND_TEXT) {
        draw_formatted(VALUE_STR, 0, item->text.get(), item);
    } else if (item->text) {
        // An undefined name comes back upper-cased in place and is shown as it is then.
        if (const Value* value = find_variable(item->text.get())) draw_value(value, item);
        else draw_formatted(VALUE_STR, 0, item->text.get(), item);
    }
}

}  // namespace

void draw_item(Menu* menu, int16_t index, int16_t highlight) {
    if (index < 0) return;
    MenuItem* item = menu->first_item;
    for (int16_t k = 0; item && k < index; ++k) item = item->next;
    if (!item) return;
    const uint16_t attr = uint16_t((highlight ? highlighted(menu->attr) : menu->attr) << 8);
    if (item->flags & ITEM_DECORATION) draw_decoration(item);
    else if (item->flags & ITEM_SEPARATOR) draw_separator(menu, item, attr);
    else draw_label(item, attr);
    scr_move_cursor(item->row, item->col);
}

int16_t draw_value(const Value* value, const MenuItem* item) {
    if (!value) return draw_formatted(0, 0, nullptr, item);
    return draw_formatted(value->kind, value->int_value, value->string_value.get(), item);
}
