// For the variable tests: a fresh variable store on a memory console, with the lines that
// its message windows showed.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/test_console.h"
#include "vars/variables.h"

struct StoreTest : ::testing::Test {
    InstalledConsole screen;
    std::vector<std::string> shown;  // the text of each message window, in order
    void SetUp() override {
        free_variables();
        screen.con.on_key_wait = [this](MemoryConsole& con) {
            std::string row = con.text(11, 11, 1, 600);
            shown.push_back(row.substr(0, row.find("      \xBA")));
        };
        screen.con.on_no_keys = [](MemoryConsole&) { return KEY_ENTER; };
    }
    void TearDown() override { free_variables(); }
};
