// The overwrite line editor behind getstring.
#include "script/editor.h"

#include "console/console.h"
#include "console/keys.h"
#include "lex/words.h"
#include "program/limits.h"
#include "text/cell_width.h"
#include "text/utf8.h"

namespace {

// Scan codes of the extended keys the editor moves and deletes with.
constexpr uint8_t SCAN_HOME = key_scan(KEY_HOME), SCAN_LEFT = key_scan(KEY_LEFT), SCAN_RIGHT = key_scan(KEY_RIGHT);
constexpr uint8_t SCAN_END = key_scan(KEY_END), SCAN_DELETE = key_scan(KEY_DELETE);

struct Field {
    int16_t row;
    int16_t col;
    int16_t length;
    uint16_t attr;  // the attribute of the first cell, in the high byte
};

int16_t field_col(const Field& field, int16_t pos) { return wrap16(field.col + pos); }

// The character of a cell of the field; a continuation cell's is its character with
// VIDEO_CONTINUATION (video_cell_char).
uint32_t field_char(const Field& field, int16_t pos) {
    return video_cell_char(scr_read_cell(field.row, field_col(field, pos)));
}

// Writes a character into a cell of the field, in the field's attribute. A typed control
// character (Tab, Ctrl-A) is held as itself and shows as the PC's glyph, so that the text
// keeps it: a Tab in a field is a blank of the text, as wordonly and the trimming see it.
void put_char(const Field& field, int16_t pos, uint32_t ch) {
    scr_write_run(make_cell(ch, field.attr), field.row, field_col(field, pos), 1);
}

// The cells of the character at pos: 2 for a two-cell character whose continuation lies
// within the field, else 1.
int16_t char_cells(const Field& field, int16_t pos) {
    return pos + 1 < field.length && video_char_continues(field_char(field, wrap16(pos + 1))) ? 2 : 1;
}

// The cell where the character that covers pos begins: the cursor never stands on the
// second cell of a two-cell character.
int16_t char_start(const Field& field, int16_t pos) {
    return pos > 0 && video_char_continues(field_char(field, pos)) ? wrap16(pos - 1) : pos;
}

// Moves the characters right of the one at pos its cells to the left and blanks the cells
// left free at the end, with the cursor out of sight while the cells are read and written;
// the cursor then returns to pos.
void delete_at(const Field& field, int16_t pos) {
    CursorState scratch;
    scr_get_cursor(&scratch);
    int16_t look = scratch.look;
    scratch.look = SHIFT_LOOK;
    scr_set_cursor(&scratch);
    const int16_t cells = char_cells(field, pos);
    for (int16_t i = wrap16(pos + cells); i < field.length; ++i) put_char(field, wrap16(i - cells), field_char(field, i));
    for (int16_t i = wrap16(field.length - cells); i < field.length; ++i) put_char(field, i, ' ');
    scratch.look = look;
    scr_set_cursor(&scratch);
}

// Reads the field from the screen into buffer as UTF-8, a character a cell with the marks it
// holds (a two-cell character once, at its first cell) up to a cell holding the character 0, and trims its
// trailing blanks.
void take_text(const Field& field, char* buffer) {
    std::size_t n = 0;
    for (int16_t i = 0; i < field.length; ++i) {
        uint32_t ch = field_char(field, i);
        if (ch == 0) break;
        if (video_char_continues(ch)) continue;
        n += static_cast<std::size_t>(utf8_encode_char(video_char_base(ch), buffer + n));
        uint32_t marks[VIDEO_MARKS_MAX];
        for (int m = 0, count = video_char_marks(ch, marks); m < count; ++m)
            n += static_cast<std::size_t>(utf8_encode_char(marks[m], buffer + n));
    }
    while (n > 0 && is_blank(buffer[n - 1])) --n;
    buffer[n] = '\0';
}

}  // namespace

int16_t edit_field(char* buffer, int16_t length, const CursorState* start) {
    if (length <= 0) return 0;
    Field field{start->row, start->col, length, 0};
    field.attr = cell_attr_word(scr_read_cell(field.row, field.col));
    scr_move_cursor(field.row, field.col);
    // A field laid over text starts with that text, in the field's colours.
    for (int16_t i = 0; i < length; ++i) put_char(field, i, field_char(field, i));
    scr_move_cursor(field.row, field.col);
    int16_t pos = 0;
    for (;;) {
        KeyCode key;
        while ((key = con_key_test()) == 0) {
        }
        uint32_t ch = key_character(key);
        if (ch == EXTENDED_KEY_CHAR) {
            switch (key_scan(key)) {
                case SCAN_LEFT:
                    if (pos > 0) pos = char_start(field, wrap16(pos - 1));
                    break;
                case SCAN_RIGHT:
                    if (pos + char_cells(field, pos) < length) pos = wrap16(pos + char_cells(field, pos));
                    break;
                case SCAN_HOME: pos = 0; break;
                case SCAN_END: pos = char_start(field, wrap16(length - 1)); break;
                case SCAN_DELETE: delete_at(field, pos); break;
                default:  // other extended keys confirm and stay for the next reader
                    take_text(field, buffer);
                    return 0;
            }
        } else {
            switch (ch) {
                case CHAR_BACKSPACE:
                    if (pos > 0) pos = char_start(field, wrap16(pos - 1));
                    break;
                case CHAR_ENTER:
                case CHAR_LINE_FEED:
                    con_key_read();
                    take_text(field, buffer);
                    return 0;
                case CHAR_ESC: con_key_read(); return -1;
                case CHAR_CTRL_C:
                case CHAR_CTRL_D: return -1;  // left in the buffer: the caller's reader sees them too
                default:
                    // A two-cell character takes two cells, and is not taken where one is left;
                    // a mark joins the character before the cursor, and is not taken at the
                    // field's first cell.
                    if (cell_width(ch) == 2 && pos + 2 > length) break;
                    if (cell_width(ch) == 0 && pos == 0) break;
                    pos = wrap16(pos + scr_put_char(field.row, field_col(field, pos), ch, field.attr, -1, field.col));
                    break;
            }
        }
        // Typing on keeps overwriting the last character.
        if (pos >= length) pos = char_start(field, wrap16(length - 1));
        scr_move_cursor(field.row, field_col(field, pos));
        con_key_read();
    }
}
