// For the menu tests: data files in a temporary directory, parsed menus, collected messages.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "menu/parser.h"
#include "platform/file_read.h"
#include "platform/test_console.h"
#include "program/run_state.h"
#include "records/menu.h"
#include "screen/window.h"
#include "video/message.h"
#include "video/test_messages.h"

namespace menu_test {

// Writes text as a data file and parses the named menu section (the first when name is
// nullptr) into menu.
inline int16_t parse_text(const std::string& text, Menu* menu, const char* name = nullptr) {
    TempDir dir;
    std::string path = dir.write("menu.dat", text);
    OwnedFile file(std::fopen(path.c_str(), "r"));
    if (!file) return -99;
    std::string name_text = name ? name : "";
    return parse_menu(file.get(), menu, name ? name_text.data() : nullptr);
}

// The entry at index in list order.
inline MenuItem* item_at(Menu* menu, int index) {
    MenuItem* item = menu->first_item;
    for (int i = 0; i < index; ++i) item = item->next;
    return item;
}

inline std::string text_of(const MenuItem* item) { return item->text ? item->text.get() : "<none>"; }

// Releases the menu at the end of a test.
struct MenuHolder {
    Menu menu{};
    ~MenuHolder() { release_menu(&menu); }
    Menu* operator->() { return &menu; }
    Menu* get() { return &menu; }
};

// A parsed menu with its window open, at row 2, column 10, titled Test.
struct OpenMenu {
    MenuHolder m;
    explicit OpenMenu(const std::string& entries, const char* header = "menu m at 2,10 name Test") {
        parsed = parse_text(std::string(header) + "\n" + entries, m.get()) == 0;
        opened = parsed && open_window(m.get()) == 0;
    }
    ~OpenMenu() {
        if (opened) close_window(m.get());
    }
    Menu* get() { return m.get(); }
    MenuItem* item(int i) { return item_at(m.get(), i); }
    bool parsed = false;
    bool opened = false;
};

// Nested runs as "mode|name", and what the recorder does for each (its result).
inline std::vector<std::string>& nested_runs() {
    static std::vector<std::string> runs;
    return runs;
}
inline std::function<int16_t(char** argv)>& nested_action() {
    static std::function<int16_t(char** argv)> action;
    return action;
}
inline int16_t record_nested_run(int16_t argc, char** argv) {
    if (argc != 2) return -99;
    nested_runs().push_back(std::string(argv[0]) + "|" + argv[1]);
    return nested_action() ? nested_action()(argv) : 0;
}

// Puts the recorder into the run state while it lives.
struct NestedRecorder {
    NestedRun previous;
    NestedRecorder() : previous(run.nested_run) {
        nested_runs().clear();
        nested_action() = nullptr;
        run.nested_run = record_nested_run;
    }
    ~NestedRecorder() {
        run.nested_run = previous;
        nested_action() = nullptr;
    }
    const std::vector<std::string>& runs() const { return nested_runs(); }
};

}  // namespace menu_test
