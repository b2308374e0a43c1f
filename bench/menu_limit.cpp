// The limit of the menu figures: a minimal program that draws the same 10-entry menu as
// menu_bench gives menurun, sending only the cells of the window, moves the highlight with
// Down and Up, and ends on Enter (status: the entry's number) or Esc (0). It waits for keys
// in poll() without a timeout. Nothing in it can be left out by a program that draws this
// menu on a terminal.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int TOP = 4, LEFT = 18, HEIGHT = 14, WIDTH = 44, ENTRIES = 10;
const char* const labels[ENTRIES] = {"Entry one", "Entry two",   "Entry three", "Entry four", "Entry five",
                                     "Entry six", "Entry seven", "Entry eight", "Entry nine", "Entry ten"};

char out[16384];
int length = 0;

void put(const char* s) {
    std::size_t n = std::strlen(s);
    std::memcpy(out + length, s, n);
    length += static_cast<int>(n);
}

void move_to(int row, int col) { length += std::snprintf(out + length, 32, "\x1b[%d;%dH", row + 1, col + 1); }

// An entry's label, highlighted or not, where menurun puts it: the highlight covers the
// label's own cells.
void entry(int i, bool current) {
    move_to(TOP + 1 + i, LEFT + 2);
    put(current ? "\x1b[34;47m" : "\x1b[97;44m");
    put(labels[i]);
}

void frame() {
    put("\x1b[97;44m");
    move_to(TOP, LEFT);
    put("\xe2\x95\x94");
    for (int c = 1; c < WIDTH - 1; ++c) put("\xe2\x95\x90");
    put("\xe2\x95\x97");
    for (int r = 1; r < HEIGHT - 1; ++r) {
        move_to(TOP + r, LEFT);
        put("\xe2\x95\x91");
        for (int c = 1; c < WIDTH - 1; ++c) put(" ");
        put("\xe2\x95\x91");
    }
    move_to(TOP + HEIGHT - 1, LEFT);
    put("\xe2\x95\x9a");
    for (int c = 1; c < WIDTH - 1; ++c) put("\xe2\x95\x90");
    put("\xe2\x95\x9d");
    move_to(TOP, LEFT + WIDTH / 2 - 4);
    put(" bench ");
    for (int i = 0; i < ENTRIES; ++i) entry(i, i == 0);
}

void flush(int fd) {
    if (length > 0 && write(fd, out, static_cast<std::size_t>(length)) < 0) length = 0;
    length = 0;
}

}  // namespace

int main() {
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return 255;
    struct termios saved = {};
    if (tcgetattr(fd, &saved) != 0) return 255;
    struct termios raw = saved;
    cfmakeraw(&raw);
    tcsetattr(fd, TCSADRAIN, &raw);
    put("\x1b[?1049h\x1b[?25l\x1b[H\x1b[2J");
    frame();
    flush(fd);
    int current = 0, result = 0;
    for (;;) {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, -1) < 0) continue;
        char keys[16];
        ssize_t n = read(fd, keys, sizeof keys);
        if (n <= 0) break;
        if (keys[0] == '\r') {
            result = current + 1;
            break;
        }
        if (n == 1 && keys[0] == 0x1b) break;
        if (n == 3 && keys[0] == 0x1b && (keys[2] == 'B' || keys[2] == 'A')) {
            int next = (current + (keys[2] == 'B' ? 1 : ENTRIES - 1)) % ENTRIES;
            entry(current, false);
            entry(next, true);
            current = next;
            flush(fd);
        }
    }
    put("\x1b[0m\x1b[?25h\x1b[?1049l");
    flush(fd);
    tcsetattr(fd, TCSADRAIN, &saved);
    return result;
}
