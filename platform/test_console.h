// For tests: installs a fresh MemoryConsole for the lifetime of the object and clears the
// allocation hooks on both ends.
#pragma once
#include "platform/memory.h"
#include "platform/memory_console.h"

struct InstalledConsole {
    MemoryConsole con;
    Console* previous;
    InstalledConsole() : previous(console()) {
        mem_reset_hooks();
        console_install(&con);
    }
    ~InstalledConsole() {
        console_install(previous);
        mem_reset_hooks();
    }
    InstalledConsole(const InstalledConsole&) = delete;
    InstalledConsole& operator=(const InstalledConsole&) = delete;
};
