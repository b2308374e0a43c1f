// The console on the real screen of the platform the program is built for: the terminal
// on POSIX systems, the console window on Windows. Each has restore(), which puts the
// caller's screen back.
#pragma once
#if defined(_WIN32)
#include "platform/windows/windows_console.h"
using NativeConsole = WindowsConsole;
#else
#include "platform/posix/terminal_console.h"
using NativeConsole = TerminalConsole;
#endif
