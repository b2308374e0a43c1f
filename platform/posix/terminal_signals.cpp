// The signals of a terminal session and of the commands run in it.
#include "platform/posix/terminal_signals.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

TerminalSignals signals_state = {0, 0, 0, 0, 0, "", -1, {-1, -1}, {}, {}};

namespace {

const int fatal_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                             SIGBUS, SIGFPE,  SIGILL, SIGABRT};
const int other_signals[] = {SIGTSTP, SIGCONT, SIGWINCH, SIGPIPE};
struct sigaction previous_fatal[std::size(fatal_signals)];
struct sigaction previous_other[std::size(other_signals)];
bool handlers_installed = false;

// The process group of the command that runs now, 0 while none does, and the terminal
// whose foreground it holds (-1: none).
volatile pid_t command_group = 0;
volatile int command_terminal = -1;
// The fatal signals whose handler command_signals_begin put in, with what was there before.
struct sigaction before_command[std::size(fatal_signals)];
bool forwarding[std::size(fatal_signals)];

// Sends the signal on to the running command, and takes the terminal's foreground back
// from it, so that the way out may set the terminal's modes (a group that is not the
// foreground would be stopped for it) and the terminal is not left to a group that is
// ending. SIGTTOU stays held until the handler returns.
void forward_to_command(int sig) {
    pid_t group = command_group;
    if (group <= 0) return;
    kill(-group, sig);
    kill(-group, SIGCONT);
    if (command_terminal >= 0) {
        sigset_t hold;
        sigemptyset(&hold);
        sigaddset(&hold, SIGTTOU);
        sigprocmask(SIG_BLOCK, &hold, nullptr);
        tcsetpgrp(command_terminal, getpgrp());
    }
}

void wake_up() {
    if (signals_state.wake[1] >= 0) {
        ssize_t w = write(signals_state.wake[1], "!", 1);
        (void)w;
    }
}

// Raw modes again and a full repaint at the next key wait: whatever ran meanwhile may have
// changed the terminal's modes and its screen.
void take_terminal_again() {
    if (signals_state.active && !signals_state.in_command) {
        tcsetattr(signals_state.fd, TCSANOW, &signals_state.raw);
        signals_state.continued = 1;
        wake_up();
    }
}

// SA_RESETHAND has put back the default action when these run: the signal takes its normal
// course once the handler returns.
void on_fatal_signal(int sig) {
    forward_to_command(sig);
    if (signals_state.active) {
        signals_state.active = 0;
        leave_terminal(true, TCSANOW);
    }
    raise(sig);
}

void on_fatal_during_command(int sig) {
    forward_to_command(sig);
    raise(sig);
}

// A stop sent from outside: leaves the screen as for a command (and shows the cursor for
// the shell) and stops. The continue that ends the stop takes the terminal again; so does
// the way on where the stop never happened: the kernel discards it in an orphaned process
// group (a login shell, a session leader), and no continue follows.
void on_stop_signal(int) {
    int saved_errno = errno;
    if (signals_state.active && !signals_state.in_command) {
        leave_terminal(false, TCSANOW);
        write_text(signals_state.fd, SHOW_CURSOR);
    }
    struct sigaction stop = {}, mine = {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &mine);
    raise(SIGTSTP);
    sigset_t unblock, old;
    sigemptyset(&unblock);
    sigaddset(&unblock, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &unblock, &old);  // the stop happens here; SIGCONT ends it
    sigprocmask(SIG_SETMASK, &old, nullptr);
    sigaction(SIGTSTP, &mine, nullptr);
    take_terminal_again();
    errno = saved_errno;
}

// Every continue, after a stop of ours or a SIGSTOP, takes the terminal again.
void on_continue_signal(int) {
    int saved_errno = errno;
    take_terminal_again();
    errno = saved_errno;
}

void on_resize_signal(int) {
    int saved_errno = errno;
    signals_state.resized = 1;
    wake_up();
    errno = saved_errno;
}

// Whether the signal is left at its default action by whoever started the process: a
// signal ignored or handled by them keeps its treatment.
bool at_default(const struct sigaction& action) {
    return action.sa_handler == SIG_DFL && !(action.sa_flags & SA_SIGINFO);
}

void set_handler(int sig, void (*handler)(int), int flags, struct sigaction* previous) {
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, previous);
}

}  // namespace

void write_fully(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno == EAGAIN) {
            struct pollfd p = {fd, POLLOUT, 0};
            poll(&p, 1, 100);
            continue;
        }
        if (w <= 0) return;
        data += w;
        n -= static_cast<std::size_t>(w);
    }
}

void write_text(int fd, const char* text) { write_fully(fd, text, std::strlen(text)); }

void leave_terminal(bool at_exit, int when) {
    int fd = signals_state.fd;
    if (fd < 0) return;
    write_text(fd, RESET_COLOURS);
    if (at_exit) {
        if (signals_state.shape_sent) write_text(fd, signals_state.shape_reset);
        write_text(fd, SHOW_CURSOR);
        write_text(fd, LEAVE_SCREEN);
    }
    tcsetattr(fd, when, &signals_state.saved);
}

void install_terminal_handlers() {
    if (handlers_installed) return;
    for (std::size_t i = 0; i < std::size(fatal_signals); ++i) {
        sigaction(fatal_signals[i], nullptr, &previous_fatal[i]);
        if (at_default(previous_fatal[i]))
            set_handler(fatal_signals[i], on_fatal_signal, static_cast<int>(SA_RESETHAND), nullptr);
    }
    void (*const other_handlers[])(int) = {on_stop_signal, on_continue_signal, on_resize_signal, SIG_IGN};
    static_assert(std::size(other_handlers) == std::size(other_signals));
    for (std::size_t i = 0; i < std::size(other_signals); ++i)
        set_handler(other_signals[i], other_handlers[i], SA_RESTART, &previous_other[i]);
    handlers_installed = true;
}

void remove_terminal_handlers() {
    if (!handlers_installed) return;
    for (std::size_t i = 0; i < std::size(fatal_signals); ++i) {
        struct sigaction current = {};
        sigaction(fatal_signals[i], nullptr, &current);
        if (current.sa_handler == on_fatal_signal) sigaction(fatal_signals[i], &previous_fatal[i], nullptr);
    }
    for (std::size_t i = 0; i < std::size(other_signals); ++i)
        sigaction(other_signals[i], &previous_other[i], nullptr);
    handlers_installed = false;
}

void drain_wake_pipe() {
    char scrap[64];
    while (signals_state.wake[0] >= 0 && read(signals_state.wake[0], scrap, sizeof scrap) > 0) {
    }
}

void command_signals_begin(pid_t group, int terminal) {
    command_terminal = terminal;
    command_group = group;
    for (std::size_t i = 0; i < std::size(fatal_signals); ++i) {
        struct sigaction current = {};
        sigaction(fatal_signals[i], nullptr, &current);
        forwarding[i] = at_default(current);
        if (forwarding[i])
            set_handler(fatal_signals[i], on_fatal_during_command, static_cast<int>(SA_RESETHAND), &before_command[i]);
    }
}

void command_signals_end() {
    for (std::size_t i = 0; i < std::size(fatal_signals); ++i) {
        if (forwarding[i]) sigaction(fatal_signals[i], &before_command[i], nullptr);
        forwarding[i] = false;
    }
    command_group = 0;
    command_terminal = -1;
}
