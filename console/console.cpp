// The installed console and the loop's change signals.
#include "console/console.h"

namespace {
Console* installed_console = nullptr;
}

ConsoleChanges con_changes = {0, 0};

Console* console() { return installed_console; }
void console_install(Console* c) { installed_console = c; }
