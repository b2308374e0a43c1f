// The installed console and the counters by which a caller tells what a call it made did.
#include "console/console.h"

namespace {
Console* installed_console = nullptr;
}

uint32_t con_keys_taken = 0;
uint32_t con_commands_run = 0;

Console* console() { return installed_console; }
void console_install(Console* c) { installed_console = c; }
