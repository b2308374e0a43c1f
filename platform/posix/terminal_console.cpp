// The console on a real terminal: video memory drawn, keys decoded, commands run on it.
#include "platform/posix/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/teletype.h"
#include "console/terminal_keys.h"
#include "platform/posix/terminal_signals.h"
#include "platform/process.h"
#include "text/locale_text.h"

namespace {

TerminalConsole* active_console = nullptr;
bool exit_hook_installed = false;

// The screen as the console takes it: the alternate screen, cleared in the terminal's
// default colours.
const char ENTER_SCREEN[] = "\x1b[?1049h\x1b[0m\x1b[H\x1b[2J";
// The way back to the alternate screen after a command, without clearing it: a command
// that left it (a pager, an editor) must not leave the menus drawn over the main screen,
// and on a terminal still on it the sequence does nothing.
const char RETURN_TO_SCREEN[] = "\x1b[?47h";

void restore_at_exit() {
    if (active_console) active_console->restore();
}

// Whether the stream's descriptor is the terminal the console talks to.
bool same_terminal(int stream_fd, int fd) {
    if (!isatty(stream_fd)) return false;
    struct stat a = {}, b = {};
    if (fstat(stream_fd, &a) == 0 && fstat(fd, &b) == 0 && S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode) &&
        a.st_rdev == b.st_rdev)
        return true;
    // /dev/tty is a device of its own: compare whose controlling terminal each one is.
    pid_t session = tcgetsid(stream_fd);
    return session != -1 && session == tcgetsid(fd);
}

// Raw input with one way out: Ctrl-\ stays the quit key, the other signal keys are off.
struct termios raw_from(const struct termios& start) {
    struct termios raw = start;
    raw.c_iflag &= ~tcflag_t(BRKINT    // a break is no interrupt: Ctrl-C is the menu's key 3
                             | ICRNL   // Enter arrives as CR (0x1C0D), Ctrl-J as LF (0x1C0A)
                             | INLCR   // LF stays LF: Ctrl-Enter is not Enter
                             | IGNCR   // CR is never dropped: it is Enter
                             | INPCK   // no parity checking on the bytes of keys
                             | ISTRIP  // all eight bits: UTF-8 characters arrive whole
                             | IXON    // Ctrl-S and Ctrl-Q reach the system as keys
                             | PARMRK);  // no marks inserted before bytes the line found bad
    raw.c_oflag &= ~tcflag_t(OPOST);   // cells are placed exactly: no LF to CR LF on output
    raw.c_cflag &= ~tcflag_t(CSIZE     // eight data bits...
                             | PARENB);  // ...and no parity bit
    raw.c_cflag |= CS8;                  // (the byte size is a field: cleared, then set)
    raw.c_lflag &= ~tcflag_t(ECHO      // keys are not shown: the system draws what it wants
                             | ECHONL  // not even LF
                             | ICANON  // each key arrives at once, without line editing
                             | IEXTEN);  // Ctrl-V and Ctrl-O are keys, not line commands
    raw.c_lflag |= ISIG;               // the signal keys stay on for VQUIT alone
    raw.c_cc[VINTR] = _POSIX_VDISABLE;  // Ctrl-C is key 3 for the menu loop
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;  // Ctrl-Z is key 26; a stop comes only from outside
#ifdef VDSUSP
    raw.c_cc[VDSUSP] = _POSIX_VDISABLE;  // Ctrl-Y is key 25, not a delayed stop
#endif
                                        // VQUIT stays: Ctrl-\ is the way out of a runaway script
    raw.c_cc[VMIN] = 1;                 // a read returns as soon as one byte is there...
    raw.c_cc[VTIME] = 0;                // ...and the console's poll does the waiting
    return raw;
}

[[noreturn]] void no_terminal(const char* reason, const char* detail) {
    if (detail) std::fprintf(stderr, "menurun: no terminal: %s: %s\n", reason, detail);
    else std::fprintf(stderr, "menurun: no terminal: %s\n", reason);
    std::exit(TERMINAL_FAILED_STATUS);
}

long now_ms() {
    struct timespec t = {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

TerminalConsole::TerminalConsole(const char* device) {
    std::snprintf(device_path, sizeof device_path, "%s", device ? device : "/dev/tty");
    video_reset(&video);
    view_reset(&view, VIDEO_ROWS, VIDEO_COLUMNS);
    out.reserve(TERMINAL_OUTPUT_ROOM);
}

TerminalConsole::~TerminalConsole() { restore(); }

void TerminalConsole::start() {
    if (is_started) return;
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') no_terminal("TERM is not set", nullptr);
    if (std::strcmp(term, "dumb") == 0) no_terminal("TERM is dumb", nullptr);
    int tty = open(device_path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) no_terminal(device_path, std::strerror(errno));
    tty = own_descriptor(tty);
    if (tcgetattr(tty, &saved_modes) != 0) {
        int error = errno;
        close(tty);
        no_terminal(device_path, std::strerror(error));
    }
    if (active_console && active_console != this) active_console->restore();

    fd = tty;
    raw_modes = raw_from(saved_modes);
    style = output_style_for(std::getenv("COLORTERM"), std::getenv("NO_COLOR"), term, locale_is_utf8());
    style.linux_console = term_is_linux_console(term);
    escape_delay = escape_delay_ms(std::getenv("ESCDELAY"));
    stream_is_terminal[STREAM_OUT] = same_terminal(STDOUT_FILENO, fd);
    stream_is_terminal[STREAM_ERR] = same_terminal(STDERR_FILENO, fd);
    if (signals_state.wake[0] < 0 && own_pipe(signals_state.wake) == 0) {
        for (int end : signals_state.wake) fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
    }
    signals_state.fd = fd;
    signals_state.saved = saved_modes;
    signals_state.raw = raw_modes;
    signals_state.shape_sent = 0;
    signals_state.shape_reset = cursor_shape_reset(style.linux_console);
    signals_state.resized = 0;
    signals_state.continued = 0;
    signals_state.in_command = 0;
    install_terminal_handlers();
    if (!exit_hook_installed) exit_hook_installed = std::atexit(restore_at_exit) == 0;

    active_console = this;
    is_started = true;
    signals_state.active = 1;
    tcsetattr(fd, TCSADRAIN, &raw_modes);
    write_text(fd, ENTER_SCREEN);
    read_size();
    view_reset(&view, view.rows, view.cols);
    pending_count = 0;
    pending_cut = false;
    decoder = KeyDecoder{};
    key_queue_clear(&keys);
    idle = false;
    late_reports = 0;
}

void TerminalConsole::restore() {
    if (!is_started) return;
    flush();
    signals_state.active = 0;
    leave_terminal(true);
    remove_terminal_handlers();
    signals_state.fd = -1;
    close(fd);
    fd = -1;
    is_started = false;
    if (active_console == this) active_console = nullptr;
}

void TerminalConsole::read_size() {
    struct winsize size = {};
    int16_t rows = VIDEO_ROWS, cols = VIDEO_COLUMNS;
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        rows = static_cast<int16_t>(size.ws_row > TERMINAL_SIZE_MAX ? TERMINAL_SIZE_MAX : size.ws_row);
        cols = static_cast<int16_t>(size.ws_col > TERMINAL_SIZE_MAX ? TERMINAL_SIZE_MAX : size.ws_col);
    }
    view.rows = rows;
    view.cols = cols;
}

bool TerminalConsole::write_out() {
    bool sent = fd >= 0 && !out.empty();
    if (sent) write_fully(fd, out.data(), out.size());
    out.clear();
    return sent;
}

bool TerminalConsole::flush() {
    if (!is_started) return false;
    render_view(&view, &video, &style, &out);
    if (view.shape >= 0) signals_state.shape_sent = 1;
    return write_out();
}

void TerminalConsole::service_signals() {
    drain_wake_pipe();
    bool repaint = false;
    if (signals_state.continued) {
        signals_state.continued = 0;
        out.append(ENTER_SCREEN);  // whatever ran meanwhile may have left the alternate screen
        repaint = true;
    }
    if (signals_state.resized) {
        signals_state.resized = 0;
        out.append("\x1b[0m\x1b[H\x1b[2J");
        repaint = true;
    }
    if (!repaint) return;
    read_size();
    view_reset(&view, view.rows, view.cols);
}

bool TerminalConsole::read_input(int timeout_ms) {
    if (pending_count >= sizeof pending) return false;
    struct pollfd fds[2] = {{fd, POLLIN, 0}, {signals_state.wake[0], POLLIN, 0}};
    int ready = poll(fds, signals_state.wake[0] >= 0 ? 2 : 1, timeout_ms);
    if (ready > 0 && fds[1].revents != 0) drain_wake_pipe();  // so that the next wait sleeps
    if (ready <= 0 || (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) return false;
    ssize_t n = read(fd, pending + pending_count, sizeof pending - pending_count);
    if (n > 0) {
        pending_count += static_cast<std::size_t>(n);
        pending_cut = false;  // the rest of a cut sequence may be here: decode it again
        return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
    // The terminal hung up: there is no one left to answer a menu.
    restore();
    std::fputs("menurun: terminal lost\n", stderr);
    std::exit(TERMINAL_FAILED_STATUS);
}

void TerminalConsole::decode_pending(bool wait_for_rest, TerminalAnswers* answers) {
    while (pending_count > 0 && !key_queue_full(&keys)) {
        KeyDecode d = decode_key(&decoder, pending, pending_count, false, style.utf8);
        if (d.kind == DECODE_MORE) {
            if (!wait_for_rest || pending_cut) return;
            if (read_input(decode_wait_ms(&decoder, pending, pending_count, style.utf8, escape_delay))) continue;
            d = decode_key(&decoder, pending, pending_count, true, style.utf8);
            if (d.kind == DECODE_CUT) {
                // The rest comes later, and whatever the wait, it must not arrive as keys.
                pending_cut = true;
                return;
            }
        }
        std::size_t used = static_cast<std::size_t>(d.used);
        if (used == 0 || used > pending_count) used = pending_count;  // never stalls
        std::memmove(pending, pending + used, pending_count - used);
        pending_count -= used;
        if (d.kind == DECODE_KEY) key_queue_push(&keys, d.key);
        if (d.kind == DECODE_REPORT) {
            // Reports come in the order they were asked for: one whose wait ran out comes
            // before the one now waited for, and is ignored.
            if (late_reports > 0) {
                --late_reports;
            } else if (answers) {
                answers->reported = true;
                answers->row = d.row - 1;
                answers->col = d.col - 1;
            }
        }
    }
}

void TerminalConsole::get_cursor(uint16_t* look, uint8_t* row, uint8_t* col) {
    start();
    *look = video.look;
    *row = video.row;
    *col = video.col;
}

void TerminalConsole::set_look(uint16_t look) {
    start();
    video.look = look;
}

void TerminalConsole::move_cursor(uint8_t page, uint8_t row, uint8_t col) {
    start();
    if (page != 0) return;
    video.row = row;
    video.col = col;
}

VideoCell TerminalConsole::read_cell(uint8_t row, uint8_t col) {
    start();
    return video_read(&video, row, col);
}

void TerminalConsole::write_cells(uint8_t row, uint8_t col, VideoCell cell, int count) {
    start();
    video_write(&video, row, col, cell, count);
    // The cells on either side too: a write over half of a two-cell character blanks its
    // other half there.
    view_touch(&view, (video_offset(row, col) + VIDEO_CELLS - 1) % VIDEO_CELLS, long(count) + 2);
}

void TerminalConsole::select_page(uint8_t) {}

KeyCode TerminalConsole::key_test() {
    start();
    service_signals();
    bool sent = flush();
    if (key_queue_empty(&keys) && pending_count > 0 && !pending_cut) decode_pending(true, nullptr);
    if (key_queue_empty(&keys)) {
        // Nothing typed. When the previous test found nothing too and nothing has been
        // drawn since, the caller only asks again and again: sleep until input or a signal
        // comes, so that waiting costs nothing. Otherwise look once without waiting.
        bool sleep = idle && !sent;
        if (read_input(sleep ? -1 : 0)) decode_pending(true, nullptr);
    }
    idle = key_queue_empty(&keys);
    return key_queue_front(&keys);
}

KeyCode TerminalConsole::key_read() {
    start();
    idle = false;
    for (;;) {
        service_signals();
        flush();
        if (key_queue_empty(&keys) && pending_count > 0) decode_pending(true, nullptr);
        if (!key_queue_empty(&keys)) return key_queue_take(&keys);
        if (read_input(-1)) decode_pending(true, nullptr);
    }
}

bool TerminalConsole::stream_write(int stream, const char* data, std::size_t n) {
    if (!is_started || signals_state.in_command) return false;
    if (stream != STREAM_OUT && stream != STREAM_ERR) return false;
    if (!stream_is_terminal[stream]) return false;
    video_stream_text(&video, data, n, STREAM_FROM_SYSTEM, view.touched);
    return true;
}

void TerminalConsole::follow_terminal_cursor(int cursor_row, int cursor_col) {
    out.append(RETURN_TO_SCREEN);
    out.append("\x1b[6n");
    write_out();
    TerminalAnswers answers = {false, -1, -1};
    long deadline = now_ms() + report_wait_ms;
    while (!answers.reported) {
        long left = deadline - now_ms();
        if (left <= 0) break;
        // Keys typed before the report are queued in order; the rest stays pending.
        if (read_input(static_cast<int>(left))) decode_pending(false, &answers);
    }
    // An answer that comes after the wait is still taken whole when it comes, and ignored.
    if (!answers.reported) ++late_reports;
    if (answers.row < 0 || answers.col < 0) return;
    // A command that moved the cursor printed or placed output, which the console cannot
    // read: the video memory then holds blanks, so that nothing read from the screen (a
    // field laid over it, the cells a window saves) is text the command may have erased.
    // The blanks are not drawn: the terminal keeps what the command left until the system
    // writes there. A command that left the cursor where it stood wrote nothing there, and
    // the video memory stays.
    if (answers.row != cursor_row || answers.col != cursor_col) video_blank(&video);
    video.row = static_cast<uint8_t>(answers.row < VIDEO_ROWS ? answers.row : VIDEO_ROWS - 1);
    video.col = static_cast<uint8_t>(answers.col < VIDEO_COLUMNS ? answers.col : VIDEO_COLUMNS - 1);
}

int TerminalConsole::run_command(const char* command, CommandMode mode) {
    if (!is_started) return run_shell(command, mode, -1, nullptr);  // the terminal stays untouched
    service_signals();
    flush();
    out.append(RESET_COLOURS);
    write_out();
    // Where the terminal's cursor stands before the command (-1 when not known).
    int cursor_row = view.cursor_row, cursor_col = view.cursor_col;
    signals_state.in_command = 1;
    tcsetattr(fd, TCSADRAIN, &saved_modes);
    int status = run_shell(command, mode, fd, nullptr);
    tcsetattr(fd, TCSADRAIN, &raw_modes);
    signals_state.in_command = 0;
    idle = false;
    // What the command printed stays: only the cells drawn from now on are sent.
    view_forget(&view);
    follow_terminal_cursor(cursor_row, cursor_col);
    return status;
}
