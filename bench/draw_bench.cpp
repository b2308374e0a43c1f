// Bytes the terminal console sends per changed cell: the first full paint, a typical menu
// window drawn over a blank screen, the highlight moving between two entries, and one cell.
// Prints the figures for each colour mode; asserts nothing.
#include <cstdio>
#include <cstring>
#include <string>

#include "console/terminal_output.h"
#include "console/video_memory.h"

namespace {

struct Bench {
    VideoMemory video;
    TerminalView view;
    OutputStyle style;
    int changed = 0;  // cells written with a new value since the last drawing

    explicit Bench(ColorMode mode) : style{mode, true, false} {
        video_reset(&video);
        view_reset(&view, VIDEO_ROWS, VIDEO_COLUMNS);
    }
    // Writes a cell given as a code page 437 cell word, attribute << 8 | code.
    void cell(int row, int col, uint16_t word) {
        VideoCell value = video_cell_of_word(word);
        VideoCell& c = video.cells[row * VIDEO_COLUMNS + col];
        if (c != value) ++changed;
        c = value;
        view_touch(&view, video_offset(uint8_t(row), uint8_t(col)), 1);
    }
    void text(int row, int col, const char* s, uint16_t attr) {
        for (int i = 0; s[i]; ++i) cell(row, col + i, uint16_t(attr | uint8_t(s[i])));
    }
    // Sends what changed and prints the bytes it took.
    void draw(const char* what, int cells_override = -1) {
        std::string out;
        render_view(&view, &video, &style, &out);
        int cells = cells_override >= 0 ? cells_override : changed;
        std::printf("  %-34s %6zu bytes for %4d cells: %6.2f bytes per cell\n", what, out.size(), cells,
                    cells ? double(out.size()) / cells : 0.0);
        changed = 0;
    }
};

// A menu window as the menus draw it: a double frame with a title, a text line, entries
// with marker letters in another colour, a separator, all bright white on blue.
void draw_menu(Bench* b, int top, int left, int height, int width) {
    const uint16_t frame = 0x1F00, marker = 0x1E00;
    b->cell(top, left, frame | 0xC9);
    for (int c = 1; c < width - 1; ++c) b->cell(top, left + c, frame | 0xCD);
    b->cell(top, left + width - 1, frame | 0xBB);
    for (int r = 1; r < height - 1; ++r) {
        b->cell(top + r, left, frame | 0xBA);
        for (int c = 1; c < width - 1; ++c) b->cell(top + r, left + c, frame | ' ');
        b->cell(top + r, left + width - 1, frame | 0xBA);
    }
    b->cell(top + height - 1, left, frame | 0xC8);
    for (int c = 1; c < width - 1; ++c) b->cell(top + height - 1, left + c, frame | 0xCD);
    b->cell(top + height - 1, left + width - 1, frame | 0xBC);
    b->text(top, left + width / 2 - 7, " menurun demo ", frame);
    b->text(top + 2, left + 2, "Arrows move, Enter runs, Esc quits.", marker);
    for (int c = 2; c < width - 2; ++c) b->cell(top + 3, left + c, frame | '-');
    const char* entries[] = {"Files in this directory", "Greeting from a variable", "Looks: colours",
                             "Scripts", "Quit with status 3"};
    for (int i = 0; i < 5; ++i) {
        b->cell(top + 4 + i, left + 2, uint16_t(marker | uint8_t(entries[i][0])));
        b->text(top + 4 + i, left + 3, entries[i] + 1, frame);
    }
}

void highlight(Bench* b, int row, int col, const char* label, bool on) {
    uint16_t attr = on ? 0x7000 : 0x1F00, marker = on ? 0x7E00 : 0x1E00;
    b->cell(row, col, uint16_t(marker | uint8_t(label[0])));
    b->text(row, col + 1, label + 1, attr);
}

}  // namespace

int main() {
    const char* names[] = {"16 colours", "24-bit VGA colours", "monochrome (NO_COLOR)"};
    const ColorMode modes[] = {COLOR_ANSI, COLOR_TRUE, COLOR_NONE};
    for (int m = 0; m < 3; ++m) {
        std::printf("%s, UTF-8:\n", names[m]);
        Bench b(modes[m]);
        b.draw("first paint of the blank screen", SCREEN_CELLS);
        draw_menu(&b, 4, 18, 13, 44);
        b.draw("menu window over a blank screen");
        highlight(&b, 8, 20, "Files in this directory", true);
        b.draw("highlight on the first entry");
        highlight(&b, 8, 20, "Files in this directory", false);
        highlight(&b, 9, 20, "Greeting from a variable", true);
        b.draw("highlight moved one entry down");
        b.video.row = 12, b.video.col = 31;
        b.cell(12, 30, 0x1F21);
        b.draw("one changed cell");
        b.draw("nothing changed");
    }
    return 0;
}
