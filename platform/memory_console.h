// A console held in memory: video memory, a key queue, recorded streams and commands.
// Tests and menurun-tool sim run the system on it.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "console/video_memory.h"

class MemoryConsole : public Console {
public:
    MemoryConsole();

    void get_cursor(uint16_t* look, uint8_t* row, uint8_t* col) override;
    void set_look(uint16_t look) override;
    void move_cursor(uint8_t page, uint8_t row, uint8_t col) override;
    VideoCell read_cell(uint8_t row, uint8_t col) override;
    void write_cells(uint8_t row, uint8_t col, VideoCell cell, int count) override;
    void select_page(uint8_t page) override;
    KeyCode key_test() override;
    KeyCode key_read() override;
    bool stream_write(int stream, const char* data, std::size_t n) override;
    int run_command(const char* command, CommandMode mode) override;
    int16_t make_directory(const char* path) override;

    // Queues keys to be read in order.
    void push_key(KeyCode key);
    void push_keys(std::initializer_list<KeyCode> keys);
    // Queues the keys of the UTF-8 text as a terminal's bytes decode (decode_key_text): each
    // character as its key, escape sequences as their keys, a terminal's answers and strings
    // as none; a character that gives no key, or a byte that starts no character, is left out.
    void type(const char* text);
    std::size_t keys_left() const { return keys.size(); }

    // The 80 cells of a visible row as characters (code page bytes), and the rectangle of
    // rows from top, cols from left, as lines joined by '\n'.
    std::string row_text(int row) const;
    std::string text(int top, int left, int height, int width) const;
    // The attributes of the same rectangle, two hex digits per cell.
    std::string attrs(int top, int left, int height, int width) const;
    VideoCell cell(int row, int col) const;

    VideoMemory video;
    std::deque<KeyCode> keys;
    // Called whenever the system waits for a key (key_read, or key_test finding none),
    // before the key is taken: tests look at message windows from here.
    std::function<void(MemoryConsole&)> on_key_wait;
    // Called when the system waits for a key and none is left; its result is delivered as
    // the key. When unset, the process ends with a message ("no keys left").
    std::function<KeyCode(MemoryConsole&)> on_no_keys;
    // Counts key tests that found no key: a spinning loop shows here.
    long empty_key_tests = 0;

    // Standard streams: with streams_to_screen they go through the teletype (as on a
    // terminal); otherwise they are recorded here.
    bool streams_to_screen = false;
    std::string stream_text[STREAM_COUNT];

    // Commands: each is recorded; on_command, when set, acts for it and gives its status;
    // otherwise, with exec_commands, it runs for real with its output on the screen.
    std::vector<std::string> commands;
    std::function<int(const char* command, CommandMode mode)> on_command;
    bool exec_commands = false;
    // Directories: on_mkdir, when set, acts for the creation and gives its result; otherwise
    // the directory is made.
    std::function<int16_t(const char* path)> on_mkdir;

private:
    KeyCode wait_key(bool take);
};
