// The menu parser and the script loader over a whole data file from the input, read through
// the line reader, with the allocations failing where the input says.
//   byte 0      the allocation that fails (1 the first; 0 none)
//   byte 1      with its high bit set, every request larger than (its low 6 bits) x 64 bytes
//               fails; bit 6: the locale is UTF-8 (the reader converts what comes in)
//   then        the section name argument up to a NUL (empty: none), then the data file
#include <cstring>
#include <string>

#include "base/memory.h"
#include "datafile/reader.h"
#include "fuzz/fuzz_support.h"
#include "menu/parser.h"
#include "platform/memory_console.h"
#include "program/observers.h"
#include "records/menu.h"
#include "script/loader.h"
#include "script/script.h"
#include "text/locale_text.h"
#include "vars/variables.h"
#include "video/message.h"

namespace {

void drop_message(const char*) {}

// A parsed menu may be shown: its size within what the screen's bytes address and its
// entries one circular list of item_count.
void check_menu(const Menu& menu) {
    FUZZ_CHECK(menu.width != 0 && menu.width <= 255);
    FUZZ_CHECK(menu.height != 0 && menu.height <= 255);
    FUZZ_CHECK(menu.item_count > 0);
    const MenuItem* item = menu.first_item;
    for (int16_t i = 0; i < menu.item_count; ++i) {
        FUZZ_CHECK(item != nullptr && item->next != nullptr && item->next->prev == item);
        item = item->next;
    }
    FUZZ_CHECK(item == menu.first_item);
}

// A loaded script's store holds line_count lines, none empty, each ended by a NUL, then one
// more NUL, within the store's limit (AddressSanitizer sees a walk past the block).
void check_script(const Script& script) {
    FUZZ_CHECK(script.lines != nullptr);
    FUZZ_CHECK(script.line_count >= 0);
    const char* store = script.lines.get();
    std::size_t at = 0;
    for (int16_t i = 0; i < script.line_count; ++i) {
        std::size_t length = std::strlen(store + at);
        FUZZ_CHECK(length > 0);
        at += length + 1;
    }
    FUZZ_CHECK(store[at] == '\0');
    FUZZ_CHECK(at + 1 <= static_cast<std::size_t>(SCRIPT_STORE_SIZE));
}

void plan_failures(uint8_t nth, uint8_t largest) {
    mem_reset_hooks();
    if (nth) mem_fail_nth(nth);
    if (largest & 0x80) mem_set_largest_block(static_cast<long>(largest & 0x3F) * 64 + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static MemoryConsole con;
    console_install(&con);
    ObserverGuard sink(&Observers::message_sink, drop_message);
    FuzzInput in{data, size};
    uint8_t nth = in.byte();
    uint8_t largest = in.byte();
    std::string name = in.part();
    std::string text = in.rest();
    locale_force_utf8(largest & 0x40 ? 1 : 0);

    // Each reader gets the section's text and its own writable copy of the name, under the
    // same planned failures; what it read must hold, and release must leave the record empty.
    auto read_section = [&](auto read, auto check, auto release, auto released) {
        std::string name_copy = name;
        plan_failures(nth, largest);
        MemoryFile file(text);
        int16_t r = read(file.file, name.empty() ? nullptr : name_copy.data());
        FUZZ_CHECK(r == 0 || r == -1 || r == NO_SUCH_SECTION);
        if (r == 0) check();
        release();
        FUZZ_CHECK(released());
    };
    Menu menu{};
    read_section([&](FILE* f, char* n) { return parse_menu(f, &menu, n); }, [&] { check_menu(menu); },
                 [&] { release_menu(&menu); },
                 [&] { return menu.item_count == 0 && menu.first_item == nullptr; });
    Script script{};
    read_section([&](FILE* f, char* n) { return load_script(f, &script, n); }, [&] { check_script(script); },
                 [&] { release_script(&script); },
                 [&] { return script.lines == nullptr && script.line_count == 0 && script.line_index.lines == nullptr && script.kept.lines == nullptr; });
    mem_reset_hooks();
    free_variables();
    locale_force_utf8(-1);
    return 0;
}
