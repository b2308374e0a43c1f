// The cells of a text.
#include "text/cell_width.h"

#include "text/utf8.h"

int32_t text_cells(const char* p, const char* end) {
    int32_t cells = 0;
    while (end == nullptr || p < end) {
        uint32_t ch = utf8_take(&p, end);
        if (ch == 0) break;
        cells += cell_width(ch);
    }
    return cells;
}
