// The console on Windows, through the console API: a screen buffer of menurun's own, cells
// out with WriteConsoleOutputW, keys in with ReadConsoleInputW.
#include "platform/windows/windows_console.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/keys.h"
#include "console/teletype.h"
#include "console/windows_console_map.h"
#include "platform/process.h"
#include "platform/system.h"
#include "platform/windows/windows_text.h"

namespace {

// The console that the exit hook and the break handler put back: the one started last,
// until it is restored.
WindowsConsole* active_console = nullptr;

void restore_at_exit() {
    if (active_console) active_console->restore();
}

// A Ctrl-C that the console delivered as its event (some consoles do even with processed
// input off) and that no key has taken yet, and the event that wakes the wait for input.
std::atomic<bool> ctrl_c_pending{false};
HANDLE ctrl_c_wake = nullptr;
// When the last command ended (GetTickCount64). A console that sends Ctrl-C as an event
// sends it to every program on the console at once, and the event can reach menurun a
// moment after the command it was typed for has ended: one that comes this soon after a
// command is still the command's.
std::atomic<bool> in_command{false};
std::atomic<unsigned long long> command_ended{0};
constexpr unsigned long long COMMAND_CTRL_C_MS = 1000;

// Ctrl-Break (and the console's closing) end the run with the caller's screen back. Ctrl-C
// is a key: where it comes as an event, not as input, it is passed on as the key. (While a
// command runs, a handler of the command's own takes both first.)
BOOL WINAPI on_break(DWORD event) {
    if (event == CTRL_C_EVENT) {
        if (in_command || GetTickCount64() - command_ended < COMMAND_CTRL_C_MS) return TRUE;
        ctrl_c_pending = true;
        if (ctrl_c_wake) SetEvent(ctrl_c_wake);
        return TRUE;
    }
    if (active_console) active_console->restore();
    ExitProcess(WINDOWS_FAILED_STATUS);
}

// The buffer's output: control characters act, lines wrap. ENABLE_VIRTUAL_TERMINAL_PROCESSING,
// which the console reads escape sequences by (Windows 10 and later), is on for commands.
constexpr DWORD OUTPUT_MODE = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
constexpr DWORD VIRTUAL_TERMINAL_OUTPUT = 0x0004;

[[noreturn]] void no_console(const char* reason) {
    std::fprintf(stderr, "menurun: no console (%s)\n", reason);
    std::fflush(stderr);
    std::exit(WINDOWS_FAILED_STATUS);
}

bool handle_is_console(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

}  // namespace

WindowsConsole::~WindowsConsole() { restore(); }

WindowsConsole* windows_active_console() { return active_console; }

void WindowsConsole::start() {
    if (is_started) return;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &saved_input_mode))
        no_console(windows_error_text(GetLastError()).c_str());
    caller_buffer = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    buffer = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                       CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (caller_buffer == INVALID_HANDLE_VALUE || buffer == INVALID_HANDLE_VALUE)
        no_console(windows_error_text(GetLastError()).c_str());
    stream_is_console[STREAM_OUT] = handle_is_console(GetStdHandle(STD_OUTPUT_HANDLE));
    stream_is_console[STREAM_ERR] = handle_is_console(GetStdHandle(STD_ERROR_HANDLE));
    const char* no_color = sys_getenv("NO_COLOR");
    monochrome = no_color != nullptr && *no_color != '\0';

    is_started = true;
    known = false;
    measured = false;
    notice.clear();
    static bool hooks_installed = false;
    if (!hooks_installed) {
        hooks_installed = true;
        ctrl_c_wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        std::atexit(restore_at_exit);
        SetConsoleCtrlHandler(on_break, TRUE);
    }
    active_console = this;
    // Keys as they are typed: no line editing, no echo, Ctrl-C a key; resizes reported.
    SetConsoleMode(input, ENABLE_WINDOW_INPUT);
    SetConsoleMode(buffer, OUTPUT_MODE);
    size_buffer();
    SetConsoleActiveScreenBuffer(buffer);
}

void WindowsConsole::size_buffer() {
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    if (!GetConsoleScreenBufferInfo(buffer, &info)) return;
    if (info.dwSize.X == VIDEO_COLUMNS && info.dwSize.Y == VIDEO_ROWS && info.srWindow.Left == 0 &&
        info.srWindow.Top == 0)
        return;  // sized already: a resize asked for anew would report itself again
    // A window that cannot hold the screen keeps its size and shows the notice. (Some
    // consoles would grow the window past the largest one that the display holds.)
    COORD largest = GetLargestConsoleWindowSize(buffer);
    if (largest.X > 0 && largest.Y > 0 && (largest.X < VIDEO_COLUMNS || largest.Y < VIDEO_ROWS)) return;
    // The window must fit in the buffer: it shrinks first, and grows after.
    SMALL_RECT window = {0, 0, static_cast<SHORT>(VIDEO_COLUMNS - 1), static_cast<SHORT>(VIDEO_ROWS - 1)};
    if (info.srWindow.Right - info.srWindow.Left + 1 > VIDEO_COLUMNS ||
        info.srWindow.Bottom - info.srWindow.Top + 1 > VIDEO_ROWS)
        SetConsoleWindowInfo(buffer, TRUE, &window);
    SetConsoleScreenBufferSize(buffer, COORD{static_cast<SHORT>(VIDEO_COLUMNS), static_cast<SHORT>(VIDEO_ROWS)});
    SetConsoleWindowInfo(buffer, TRUE, &window);
}

void WindowsConsole::measure_window() {
    measured = true;
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    if (!GetConsoleScreenBufferInfo(buffer, &info)) return;
    std::string now = windows_window_notice(info.srWindow.Right - info.srWindow.Left + 1,
                                            info.srWindow.Bottom - info.srWindow.Top + 1);
    if (now == notice) return;
    // Between the screen and the notice everything is drawn anew.
    notice = now;
    forget_shown();
    known = false;
}

void WindowsConsole::forget_shown() {
    notice_drawn = false;
    shown_look = 0;
    shown_row = shown_col = -1;
}

void WindowsConsole::draw_notice() {
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    if (!GetConsoleScreenBufferInfo(buffer, &info)) return;
    DWORD done = 0;
    DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    FillConsoleOutputCharacterW(buffer, L' ', cells, COORD{0, 0}, &done);
    FillConsoleOutputAttribute(buffer, windows_attribute(0x07, monochrome), cells, COORD{0, 0}, &done);
    std::wstring text(notice.begin(), notice.end());  // the notice is ASCII
    WriteConsoleOutputCharacterW(buffer, text.c_str(), static_cast<DWORD>(text.size()),
                                 COORD{info.srWindow.Left, info.srWindow.Top}, &done);
    CONSOLE_CURSOR_INFO hidden = {25, FALSE};
    SetConsoleCursorInfo(buffer, &hidden);
    notice_drawn = true;
    idle = false;
}

void WindowsConsole::restore() {
    // The exit hook and the break handler no longer know this console: it may be gone by
    // the time they run.
    if (active_console == this) active_console = nullptr;
    if (!is_started) return;
    flush();
    SetConsoleActiveScreenBuffer(caller_buffer);
    SetConsoleMode(input, saved_input_mode);
    CloseHandle(buffer);
    CloseHandle(caller_buffer);
    CloseHandle(input);
    buffer = caller_buffer = input = nullptr;
    is_started = false;
}

void WindowsConsole::flush() {
    if (!is_started) return;
    if (!measured) measure_window();
    if (!notice.empty()) {
        // The video memory goes on changing; it is drawn in full once the window holds it.
        if (!notice_drawn) draw_notice();
        return;
    }
    CHAR_INFO row_cells[VIDEO_COLUMNS];
    uint16_t chars[VIDEO_COLUMNS], marks[VIDEO_COLUMNS];
    for (int row = 0; row < VIDEO_ROWS; ++row) {
        int first = -1, last = -1;
        for (int col = 0; col < VIDEO_COLUMNS; ++col) {
            int at = row * VIDEO_COLUMNS + col;
            if (known && shown[at] == video.cells[at]) continue;
            if (first < 0) first = col;
            last = col;
        }
        if (first < 0) continue;
        // A two-cell character goes out in both its cells.
        const VideoCell* cells = video.cells + row * VIDEO_COLUMNS;
        windows_row_characters(cells, chars, marks);
        if (first > 0 && marks[first] == WINDOWS_TRAILING) --first;
        if (last < VIDEO_COLUMNS - 1 && marks[last] == WINDOWS_LEADING) ++last;
        for (int col = first; col <= last; ++col) {
            VideoCell cell = cells[col];
            row_cells[col - first].Char.UnicodeChar = static_cast<WCHAR>(chars[col]);
            row_cells[col - first].Attributes = static_cast<WORD>(windows_attribute(video_cell_attr(cell), monochrome) | marks[col]);
            shown[row * VIDEO_COLUMNS + col] = cell;
        }
        SMALL_RECT area = {static_cast<SHORT>(first), static_cast<SHORT>(row), static_cast<SHORT>(last),
                           static_cast<SHORT>(row)};
        WriteConsoleOutputW(buffer, row_cells, COORD{static_cast<SHORT>(last - first + 1), 1}, COORD{0, 0}, &area);
        idle = false;
    }
    known = true;
    // The cursor goes where the video cursor is, hidden outside the screen.
    bool inside = video.row < VIDEO_ROWS && video.col < VIDEO_COLUMNS;
    uint16_t look = inside ? video.look : HIDDEN_LOOK;
    if (look != shown_look) {
        WindowsCursor cursor = windows_cursor(look);
        CONSOLE_CURSOR_INFO info = {cursor.size, cursor.visible ? TRUE : FALSE};
        SetConsoleCursorInfo(buffer, &info);
        shown_look = look;
    }
    if (inside && (video.row != shown_row || video.col != shown_col)) {
        SetConsoleCursorPosition(buffer, COORD{static_cast<SHORT>(video.col), static_cast<SHORT>(video.row)});
        shown_row = video.row;
        shown_col = video.col;
    }
}

void WindowsConsole::read_events(bool wait) {
    if (wait && key_queue_empty(&keys)) {
        HANDLE waits[2] = {input, ctrl_c_wake};
        WaitForMultipleObjects(ctrl_c_wake ? 2 : 1, waits, FALSE, INFINITE);
    }
    if (ctrl_c_pending.exchange(false)) key_queue_push(&keys, KEY_CTRL_C);
    DWORD waiting = 0;
    while (!key_queue_full(&keys) && GetNumberOfConsoleInputEvents(input, &waiting) && waiting > 0) {
        INPUT_RECORD records[16];
        DWORD got = 0;
        if (!ReadConsoleInputW(input, records, 16, &got)) break;
        for (DWORD i = 0; i < got; ++i) {
            const INPUT_RECORD& record = records[i];
            if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
                // A resize: measured again and drawn in full, the screen or the notice.
                // (The buffer keeps its size: sizing it from here would answer each resize
                // with another.)
                measured = false;
                forget_shown();
                known = false;
                continue;
            }
            if (record.EventType != KEY_EVENT) continue;  // mouse, focus and menu events
            const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
            uint32_t ch = 0;
            if (!windows_event_character(&high_surrogate, key.uChar.UnicodeChar, key.bKeyDown != FALSE, &ch))
                continue;
            WindowsKeyEvent event = {key.bKeyDown != FALSE, key.wVirtualKeyCode, key.wVirtualScanCode, ch,
                                     key.dwControlKeyState};
            KeyCode code = windows_key_code(event);
            int repeat = key.bKeyDown && key.wRepeatCount > 1 ? key.wRepeatCount : 1;
            for (int r = 0; r < repeat; ++r) key_queue_push(&keys, code);
        }
    }
}

void WindowsConsole::get_cursor(uint16_t* look, uint8_t* row, uint8_t* col) {
    *look = video.look;
    *row = video.row;
    *col = video.col;
}

void WindowsConsole::set_look(uint16_t look) {
    start();
    video.look = look;
}

void WindowsConsole::move_cursor(uint8_t page, uint8_t row, uint8_t col) {
    if (page != 0) return;
    start();
    video.row = row;
    video.col = col;
}

VideoCell WindowsConsole::read_cell(uint8_t row, uint8_t col) {
    start();
    return video_read(&video, row, col);
}

void WindowsConsole::write_cells(uint8_t row, uint8_t col, VideoCell cell, int count) {
    start();
    video_write(&video, row, col, cell, count);
}

void WindowsConsole::select_page(uint8_t) {}

KeyCode WindowsConsole::key_test() {
    start();
    bool was_idle = idle;
    idle = true;
    flush();
    // Nothing pending twice without a change: wait for input without a timeout.
    read_events(was_idle && idle && key_queue_empty(&keys));
    return key_queue_front(&keys);
}

KeyCode WindowsConsole::key_read() {
    start();
    flush();
    while (key_queue_empty(&keys)) read_events(true);
    return key_queue_take(&keys);
}

bool WindowsConsole::stream_write(int stream, const char* data, std::size_t n) {
    if (!is_started) return false;
    if (stream != STREAM_OUT && stream != STREAM_ERR) return false;
    if (!stream_is_console[stream]) return false;
    video_stream_text(&video, data, n, STREAM_FROM_SYSTEM, nullptr);  // commands write to the console itself
    return true;
}

void WindowsConsole::read_back() {
    // Cells that the buffer does not hold (a buffer smaller than the screen) read as blanks.
    CHAR_INFO cells[SCREEN_CELLS];
    for (CHAR_INFO& cell : cells) {
        cell.Char.UnicodeChar = L' ';
        cell.Attributes = 0x07;
    }
    SMALL_RECT area = {0, 0, static_cast<SHORT>(VIDEO_COLUMNS - 1), static_cast<SHORT>(VIDEO_ROWS - 1)};
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    if (!GetConsoleScreenBufferInfo(buffer, &info)) return;
    // The rows the window shows: a command that scrolled the buffer leaves them lower down.
    area.Top = info.srWindow.Top;
    area.Bottom = static_cast<SHORT>(area.Top + VIDEO_ROWS - 1);
    if (!ReadConsoleOutputW(buffer, cells, COORD{VIDEO_COLUMNS, VIDEO_ROWS}, COORD{0, 0}, &area)) return;
    uint16_t chars[VIDEO_COLUMNS], attributes[VIDEO_COLUMNS];
    for (int row = 0; row < VIDEO_ROWS; ++row) {
        for (int col = 0; col < VIDEO_COLUMNS; ++col) {
            chars[col] = cells[row * VIDEO_COLUMNS + col].Char.UnicodeChar;
            attributes[col] = cells[row * VIDEO_COLUMNS + col].Attributes;
        }
        windows_row_from_console(chars, attributes, video.cells + row * VIDEO_COLUMNS);
    }
    for (int at = 0; at < SCREEN_CELLS; ++at) shown[at] = video.cells[at];
    int row = info.dwCursorPosition.Y - info.srWindow.Top;
    if (row >= 0 && row < VIDEO_ROWS && info.dwCursorPosition.X < VIDEO_COLUMNS) {
        video.row = static_cast<uint8_t>(row);
        video.col = static_cast<uint8_t>(info.dwCursorPosition.X);
    }
    // The rows read are the ones drawn on when the whole screen was read from the top.
    known = area.Top == 0 && area.Left == 0 && area.Right == VIDEO_COLUMNS - 1 && area.Bottom == VIDEO_ROWS - 1;
}

int WindowsConsole::run_command(const char* command, CommandMode mode) {
    if (!is_started) return run_shell(command, mode, -1, nullptr);  // the console stays untouched
    flush();
    // The command writes on menurun's buffer with the input modes the caller had.
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE), err = GetStdHandle(STD_ERROR_HANDLE);
    if (stream_is_console[STREAM_OUT]) SetStdHandle(STD_OUTPUT_HANDLE, buffer);
    if (stream_is_console[STREAM_ERR]) SetStdHandle(STD_ERROR_HANDLE, buffer);
    SetConsoleMode(input, saved_input_mode);
    // A command's escape sequences move the cursor and clear as ANSI.SYS read them on DOS,
    // where the console reads them (a console without the mode keeps the plain one).
    SetConsoleMode(buffer, OUTPUT_MODE | VIRTUAL_TERMINAL_OUTPUT);
    in_command = true;
    int status = run_shell(command, mode, -1, nullptr);
    command_ended = GetTickCount64();
    in_command = false;
    SetConsoleMode(buffer, OUTPUT_MODE);
    SetConsoleMode(input, ENABLE_WINDOW_INPUT);
    SetStdHandle(STD_OUTPUT_HANDLE, out);
    SetStdHandle(STD_ERROR_HANDLE, err);
    SetConsoleActiveScreenBuffer(buffer);  // a command may have made another one active
    // What the command left, and where its cursor stands, are the video memory's now, as on
    // DOS: a field laid over its output starts with that output.
    read_back();
    size_buffer();
    measured = false;
    forget_shown();
    idle = false;
    return status;
}
