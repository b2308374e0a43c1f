// For the variable tests: a fresh variable store on a memory console, with the lines that
// its message windows showed.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/test_console.h"
#include "vars/variables.h"

// The text of the message window on the screen: a one-row window's row up to the six blanks
// before its edge; the rows of a folded one joined again, by a blank where the fold took
// one (a row shorter than the 62 a row holds), directly where a word was cut.
inline std::string message_text(const MemoryConsole& con) {
    std::string top = con.text(10, 10, 1, 70);
    std::size_t width = top.find('\xBB') + 1;
    std::string text;
    std::size_t previous = 62;
    for (int row = 11; row < 24 && video_cell_byte(con.cell(row, 10)) == 0xBA; ++row) {
        std::string line = con.text(row, 11, 1, static_cast<int>(width) - 2);
        if (row == 11 && video_cell_byte(con.cell(12, 10)) == 0xC8) return line.substr(0, line.size() - 6);
        line.erase(line.find_last_not_of(' ') + 1);
        if (previous < 62) text += ' ';
        text += line;
        previous = line.size();
    }
    return text;
}

struct StoreTest : ::testing::Test {
    InstalledConsole screen;
    std::vector<std::string> shown;  // the text of each message window, in order
    void SetUp() override {
        free_variables();
        screen.con.on_key_wait = [this](MemoryConsole& con) { shown.push_back(message_text(con)); };
        screen.con.on_no_keys = [](MemoryConsole&) { return KEY_ENTER; };
    }
    void TearDown() override { free_variables(); }
};
