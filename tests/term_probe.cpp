// A small program on the terminal console, for the terminal tests: draws a framed window,
// logs every key code it reads, and ends by the way each key asks for.
//   q  return from main (status 0)       x  exit(7)
//   c  run the command of --command, then print "after" on standard output
//   p  print "printed" on standard output
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/system.h"
#include "platform/terminal_console.h"

namespace {

FILE* key_log = nullptr;

void draw_frame(uint8_t top, uint8_t left, uint8_t height, uint8_t width, uint16_t attr) {
    con_write_cells(top, left, uint16_t(attr | 0xC9), 1);
    con_write_cells(top, uint8_t(left + 1), uint16_t(attr | 0xCD), width - 2);
    con_write_cells(top, uint8_t(left + width - 1), uint16_t(attr | 0xBB), 1);
    for (uint8_t r = uint8_t(top + 1); r < top + height - 1; ++r) {
        con_write_cells(r, left, uint16_t(attr | 0xBA), 1);
        con_write_cells(r, uint8_t(left + 1), uint16_t(attr | ' '), width - 2);
        con_write_cells(r, uint8_t(left + width - 1), uint16_t(attr | 0xBA), 1);
    }
    con_write_cells(uint8_t(top + height - 1), left, uint16_t(attr | 0xC8), 1);
    con_write_cells(uint8_t(top + height - 1), uint8_t(left + 1), uint16_t(attr | 0xCD), width - 2);
    con_write_cells(uint8_t(top + height - 1), uint8_t(left + width - 1), uint16_t(attr | 0xBC), 1);
}

void write_text(uint8_t row, uint8_t col, const char* text, uint16_t attr) {
    for (int i = 0; text[i]; ++i) con_write_cells(row, uint8_t(col + i), uint16_t(attr | uint8_t(text[i])), 1);
}

}  // namespace

int main(int argc, char** argv) {
    const char* command = "true";
    const char* log_path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--command") == 0 && i + 1 < argc) command = argv[++i];
        else log_path = argv[i];
    }
    if (!log_path) {
        std::fputs("usage: term_probe [--command CMD] LOGFILE\n", stderr);
        return 2;
    }
    key_log = std::fopen(log_path, "w");
    if (!key_log) return 2;
    std::fprintf(key_log, "pid %ld\n", static_cast<long>(getpid()));
    std::fflush(key_log);

    TerminalConsole terminal;
    console_install(&terminal);
    draw_frame(3, 10, 7, 40, 0x1F00);
    write_text(3, 25, " probe ", 0x1E00);
    write_text(5, 13, "red on cyan", 0x3400);
    write_text(6, 13, "\x01\x03\x7f\xe9\xb0", 0x1F00);
    con_move_cursor(0, 7, 13);
    for (;;) {
        uint16_t key = con_key_read();
        std::fprintf(key_log, "key %04x\n", key);
        std::fflush(key_log);
        switch (key & 0xFF) {
            case 'q': return 0;
            case 'x': std::exit(7);
            case 'p': sys_write(STREAM_OUT, "printed\n", 8); break;
            case 'c': {
                int status = sys_run_command(command, COMMAND_LINE);
                std::fprintf(key_log, "status %d\n", status);
                std::fflush(key_log);
                sys_write(STREAM_OUT, "after\n", 6);
                break;
            }
            default: break;
        }
    }
}
