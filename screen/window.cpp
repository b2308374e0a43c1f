// A menu's window: its frame, title and entries over the saved screen.
#include "screen/window.h"

#include <cstring>

#include "base/memory.h"
#include "program/limits.h"
#include "records/menu.h"
#include "screen/items.h"
#include "text/cell_width.h"
#include "text/utf8.h"
#include "video/frame.h"
#include "video/message.h"
#include "video/video.h"

namespace {

void hide_cursor() {
    CursorState cursor = {};
    scr_get_cursor(&cursor);
    cursor.look = HIDDEN_LOOK;
    scr_set_cursor(&cursor);
}

// Cells of the save buffer: width x height, at least one, so that a window of no area can
// still be marked as saved.
std::size_t save_cells(const ScreenSave* save) {
    if (save->width <= 0 || save->height <= 0) return 1;
    return std::size_t(save->width) * std::size_t(save->height);
}

// The title is centred on the top edge by integer halves of its cells, not clipped to the
// frame.
void draw_title(const Menu* menu) {
    const char* end = menu->title + strnlen(menu->title, MENU_NAME_SIZE);
    const int32_t length = text_cells(menu->title, end);
    int32_t col = int32_t(menu->col) + menu->width / 2 - length / 2;
    const uint16_t attr = uint16_t(menu->attr << 8);
    const int32_t from = col;
    for (const char* p = menu->title; p < end && *p != '\0';)
        col += scr_put_char(menu->row, wrap16(col), utf8_take(&p, end), attr, -1, from);
}

}  // namespace

// The first opening stores the cursor in the menu and saves the cells under the window;
// later openings only redraw over them, so the saved copy always holds what lay there
// before the window first appeared.
int16_t open_window(Menu* menu) {
    ScreenSave* save = &menu->screen;
    if (!save->buffer) {
        scr_get_cursor(&menu->cursor);
        save->row = menu->row;
        save->col = menu->col;
        save->width = menu->width;
        save->height = menu->height;
        save->buffer = alloc_cells(save_cells(save));
        if (!save->buffer) {
            show_message("warning: no memory for screen buffer");
            return -1;
        }
        hide_cursor();
        scr_save_area(save);
    } else {
        hide_cursor();
    }
    draw_border(menu_style(menu), menu->row, menu->col, menu->width, menu->height);
    draw_title(menu);
    for (int16_t k = 0; k < menu->item_count; ++k) draw_item(menu, k, 0);
    scr_set_cursor(&menu->cursor);
    return 0;
}

int16_t close_window(Menu* menu) {
    scr_restore_area(&menu->screen);
    scr_set_cursor(&menu->cursor);
    return 0;
}
