// The two dumps of a menu.
#include "screen/dump.h"

#include <cstdio>
#include <cstring>

#include "platform/system.h"
#include "program/limits.h"
#include "records/menu.h"
#include "text/utf8.h"
#include "video/message.h"

namespace {

// Counts the terminating zero, so a line shows at most 79 bytes, the closing quote among them.
constexpr int DUMP_LINE_SIZE = 80;

// The text of a string the C library would print for a null pointer.
const char* or_null(const char* s) { return s ? s : "(null)"; }

// The first three lines and the address line are printed for every entry; those between depend on
// the flags. Decoration and separator exclude each other, decoration winning, while execute,
// return and menu are tested one by one and may add several lines.
void dump_item(const MenuItem* item, int16_t index) {
    sys_print_text(STREAM_OUT, "ITEM %d\n", index);
    sys_print_text(STREAM_OUT, "\tROW: %d\tCOL: %d\n", item->row, item->col);
    sys_print_text(STREAM_OUT, "\tTEXT: %s\t\n", item->text ? item->text.get() : "<none>");
    // A decoration of a kind other than box or text, such as KIND_DISPLAY, gets no size line.
    if (item->flags & ITEM_DECORATION) {
        if (item->kind == KIND_BOX)
            sys_print_text(STREAM_OUT, "BOX: width: %d\theight: %d\n", item->length, item->height);
        else if (item->kind == KIND_TEXT)
            sys_print_text(STREAM_OUT, "MSG: width: %d\theight: %d\n", item->length, item->height);
    } else if (item->flags & ITEM_SEPARATOR) {
        sys_print_text(STREAM_OUT, "Separator\n");
    }
    if (item->flags & ITEM_EXECUTE)
        sys_print_text(STREAM_OUT, "Executes: %s.\n", or_null(item->param.string_value.get()));
    if (item->flags & ITEM_RETURN) {
        // Whatever is not VALUE_INT is taken as a variable name, so a null string here prints as
        // (null).
        if (item->retval.kind == VALUE_INT)
            sys_print_text(STREAM_OUT, "Returns value: %d.\n", item->retval.int_value);
        else
            sys_print_text(STREAM_OUT, "Returns variable: %s.\n", or_null(item->retval.string_value.get()));
    }
    if (item->flags & ITEM_MENU)
        sys_print_text(STREAM_OUT, "Popup Menu: %s.\n", or_null(item->param.string_value.get()));
    sys_print_text(STREAM_OUT, "This: %p\tPrev: %p\tNext: %p\n", static_cast<const void*>(item),
               static_cast<const void*>(item->prev), static_cast<const void*>(item->next));
}

}  // namespace

// Addresses are printed in the C library's %p form. Script entries, the onkey flag and the
// function keys are not printed.
void dump_menu(Menu* menu) {
    sys_print_text(STREAM_OUT, "MENU\n");
    // The precision stops the read after MENU_NAME_SIZE bytes, even if no zero byte ends the title
    // before that.
    sys_print_text(STREAM_OUT, "\tNAME: %.*s\n", int(MENU_NAME_SIZE), menu->title);
    sys_print_text(STREAM_OUT, "\tROW: %d\tCOL: %d\n", menu->row, menu->col);
    sys_print_text(STREAM_OUT, "\tWIDTH: %d\tHEIGHT: %d\n", menu->width, menu->height);
    sys_print_text(STREAM_OUT, "\tITEMS: %d\tITEM PTR: %p\n", menu->item_count,
               static_cast<const void*>(menu->first_item));
    const CursorState& c = menu->cursor;
    sys_print_text(STREAM_OUT, "\tCURSOR: page: %d\trow: %d\tcol: %d\tlook: %d\n", c.page, c.row,
               c.col, c.look);
    const ScreenSave& s = menu->screen;
    sys_print_text(STREAM_OUT, "\tSCREEN: row: %d\tcol: %d\twidth: %d\theight: %d\tbuffer: %p\n", s.row,
               s.col, s.width, s.height, static_cast<const void*>(s.buffer.get()));
    const MenuItem* item = menu->first_item;
    // The walk ends at the null link or at item_count, whichever comes first, so a count larger
    // than the list does no harm.
    for (int16_t i = 0; item && i < menu->item_count; ++i, item = item->next) dump_item(item, i);
}

// Each line is cut to its 80-byte buffer; a long text is shortened so that the closing
// quote stays.
void dump_items(Menu* menu) {
    const MenuItem* item = menu->first_item;
    for (int16_t i = 0; item && i < menu->item_count; ++i, item = item->next) {
        char line[DUMP_LINE_SIZE] = {};
        // The widths are minimums: a column of -32768 makes the prefix longer and leaves less room
        // for the text.
        int prefix = std::snprintf(line, sizeof line, "Item # %2d: r,c: %2d,%2d atr: %4X '", i,
                                   item->row, item->col, unsigned(item_style(item)));
        if (prefix < 0) continue;
        // snprintf returns the length it wanted, not what it stored; unclamped, that could put the
        // offset below past the buffer and make the room negative.
        if (prefix > DUMP_LINE_SIZE - 2) prefix = DUMP_LINE_SIZE - 2;
        const char* text = or_null(item->text.get());
        // Two bytes are held back, for the quote and the terminating zero. A prefix of 37 bytes
        // leaves 80 - 2 - 37 = 41 for the text, and the cut does not split a UTF-8 character.
        const int room = int(utf8_cut(text, std::strlen(text), std::size_t(DUMP_LINE_SIZE - 2 - prefix)));
        std::snprintf(line + prefix, sizeof line - std::size_t(prefix), "%.*s'", room, text);
        show_message(line);
    }
}
