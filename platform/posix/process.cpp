// Running a command through the shell, as the console's command service does it: its pipes,
// its process group and the terminal's foreground, its stops, its directory report.
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/posix/captured_groups.h"
#include "platform/posix/terminal_signals.h"
#include "platform/system.h"

namespace {

// The directory report's descriptor: a shell takes one digit in a redirection.
constexpr int REPORT_FIRST = 3;
constexpr int REPORT_LAST = 9;
// Room for the directory that the report names, with pwd's newline and the NUL: a longer
// name is read and dropped, and not followed.
constexpr std::size_t REPORT_SIZE = 4096;

// The descriptors below this number may be the caller's: the process's own ones go above.
// Found once, before the process opens any of its own, from the descriptors open then that
// are not close-on-exec (those that 256 numbers can show: one poll() looks at them all).
int first_own_descriptor() {
    static int first = -1;
    if (first >= 0) return first;
    constexpr int LOOKED_AT = 256;
    struct pollfd fds[LOOKED_AT];
    int looked_at = LOOKED_AT;
    struct rlimit limit = {};
    // poll() refuses more entries than the process may open descriptors.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < static_cast<rlim_t>(LOOKED_AT))
        looked_at = static_cast<int>(limit.rlim_cur);
    for (int i = 0; i < looked_at; ++i) fds[i] = {i, 0, 0};
    first = 3;
    if (poll(fds, static_cast<nfds_t>(looked_at), 0) < 0) return first;
    for (int i = looked_at - 1; i >= 3; --i) {
        if (fds[i].revents & POLLNVAL) continue;
        int flags = fcntl(i, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC)) {
            first = i + 1;
            break;
        }
    }
    return first;
}

// The number the directory report takes in the command: the first of 3-9 that the caller
// did not pass in (the process's own descriptors are all close-on-exec), or -1.
int report_descriptor() {
    for (int fd = REPORT_FIRST; fd <= REPORT_LAST; ++fd) {
        int flags = fcntl(fd, F_GETFD);
        if (flags < 0 || (flags & FD_CLOEXEC)) return fd;
    }
    return -1;
}

// The directory report of a command line as it arrives: at most size - 1 characters kept.
struct Report {
    char* buffer;
    std::size_t size;
    std::size_t used;
    bool fits;  // false once more came than fits: what does not fit is read and dropped
};

// Takes what one read gives for the report; false at its end (or on an error).
bool read_report(int fd, Report* report) {
    char scrap[256];
    bool room = report->used + 1 < report->size;
    ssize_t n = read(fd, room ? report->buffer + report->used : scrap,
                     room ? report->size - 1 - report->used : sizeof scrap);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) return false;
    if (room) report->used += static_cast<std::size_t>(n);
    else report->fits = false;
    report->buffer[report->used] = '\0';
    return true;
}

// Hands the command's output to on_output until the shell has ended. The directory report
// (report_fd, -1 when there is none) reaches its end when the shell exits, whereas the
// output pipe stays open while a job that the command left running in the background
// holds it: what the pipe holds by then is handed on without waiting for that job, whose
// later output is dropped, as a terminal would show it after the menu came back. Without a
// report the output is handed on until its end.
void pump_output(int out_fd, int report_fd, Report* report,
                 const std::function<void(const char*, std::size_t)>& on_output) {
    struct pollfd fds[2] = {{out_fd, POLLIN, 0}, {report_fd, POLLIN, 0}};
    bool out_open = true;
    bool report_open = report_fd >= 0;
    char chunk[4096];
    while (out_open && (report_open || report_fd < 0)) {
        if (poll(fds, report_open ? 2 : 1, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents != 0) {
            ssize_t n = read(out_fd, chunk, sizeof chunk);
            if (n > 0) on_output(chunk, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR) out_open = false;
        }
        if (report_open && fds[1].revents != 0) report_open = read_report(report_fd, report);
    }
    if (out_open) {
        fcntl(out_fd, F_SETFL, fcntl(out_fd, F_GETFL) | O_NONBLOCK);
        for (ssize_t n; (n = read(out_fd, chunk, sizeof chunk)) > 0;) on_output(chunk, static_cast<std::size_t>(n));
    }
    while (report_open) report_open = read_report(report_fd, report);
}

// Why the last command could not be started; empty when it started.
char failure_text[192];

void note_failure(int error) { std::snprintf(failure_text, sizeof failure_text, "%s", std::strerror(error)); }

// The pipes of one command: each pair -1 where it is not wanted or could not be made.
struct CommandPipes {
    int output[2];  // the command's output, when it is captured
    int report[2];  // the directory report of a command line
    int start[2];   // what the child could not start: a StartFailure for each program
};

// A program that the child could not start, as it tells the parent.
struct StartFailure {
    int error;
    int then_fallback;  // 1: /bin/sh is tried next
};

// The user's interactive shell where it is not /bin/sh itself: $SHELL when set and not
// empty; nullptr otherwise.
const char* user_shell() {
    const char* shell = std::getenv("SHELL");
    if (shell == nullptr || *shell == '\0' || std::strcmp(shell, "/bin/sh") == 0) return nullptr;
    return shell;
}

void close_pair(int ends[2]) {
    for (int i = 0; i < 2; ++i) {
        if (ends[i] >= 0) close(ends[i]);
        ends[i] = -1;
    }
}

// Makes the pipes the command needs; false (errno set) when the one it cannot run without,
// the captured output's, cannot be made. The others are left out for want of descriptors:
// the command then runs without its directory report, or without telling why it could not
// start.
bool open_pipes(CommandPipes* pipes, CommandMode mode, bool capture) {
    *pipes = {{-1, -1}, {-1, -1}, {-1, -1}};
    if (capture && own_pipe(pipes->output) != 0) return false;
    if (own_pipe(pipes->start) != 0) pipes->start[0] = pipes->start[1] = -1;
    if (mode == COMMAND_LINE && own_pipe(pipes->report) != 0) pipes->report[0] = pipes->report[1] = -1;
    return true;
}

void close_pipes(CommandPipes* pipes) {
    close_pair(pipes->output);
    close_pair(pipes->report);
    close_pair(pipes->start);
}

// The terminal whose foreground this process's group holds: terminal_fd, else a standard
// stream that is the terminal; -1 when none is.
int foreground_terminal(int terminal_fd) {
    const int candidates[] = {terminal_fd, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
    pid_t mine = getpgrp();
    for (int fd : candidates) {
        if (fd >= 0 && tcgetpgrp(fd) == mine) return fd;
    }
    return -1;
}

// Gives the terminal's foreground to the group. A group that is not the foreground may
// do so only with SIGTTOU held off, which would stop it otherwise.
void give_foreground(int tty, pid_t group) {
    if (tty < 0) return;
    sigset_t hold, old;
    sigemptyset(&hold);
    sigaddset(&hold, SIGTTOU);
    sigprocmask(SIG_BLOCK, &hold, &old);
    tcsetpgrp(tty, group);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

// What the child does: a group of its own (the foreground's where tty is given), the
// descriptors the command gets, and the program. Never returns.
[[noreturn]] void run_child(const char* command, CommandMode mode, int tty, bool capture, CommandPipes* pipes,
                            const sigset_t* mask) {
    setpgid(0, 0);
    give_foreground(tty, getpid());
    // The terminal console ignores SIGPIPE for itself; a command gets the usual action, so
    // that a pipeline's writer ends when its reader does.
    signal(SIGPIPE, SIG_DFL);
    sigprocmask(SIG_SETMASK, mask, nullptr);
    if (capture) {
        int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (null_fd >= 0) dup2(null_fd, 0);
        dup2(pipes->output[1], 1);
        dup2(pipes->output[1], 2);
    }
    auto tell = [pipes](int then_fallback) {
        StartFailure failure = {errno, then_fallback};
        if (pipes->start[1] >= 0 && write(pipes->start[1], &failure, sizeof failure) < 0) {
            // nobody to tell: the status says it
        }
    };
    if (mode == COMMAND_SHELL) {
        if (const char* shell = user_shell()) {
            execl(shell, shell, static_cast<char*>(nullptr));
            tell(1);
        }
        execl("/bin/sh", "/bin/sh", static_cast<char*>(nullptr));
        tell(0);
        _exit(127);
    }
    // The child has the same descriptors as this process, and one free here is free there.
    int report_fd = pipes->report[1] >= 0 ? report_descriptor() : -1;
    if (report_fd < 0) {
        // No report: the command runs as it is, and a cd in it does not last.
        execl("/bin/sh", "sh", "-c", command ? command : "", static_cast<char*>(nullptr));
        tell(0);
        _exit(127);
    }
    // The shell script around a command line: the directory the command ended in is written
    // to the report descriptor on the way out, without touching the command's own status or
    // output, and the command runs without that descriptor.
    char script[64];
    std::snprintf(script, sizeof script, "trap 'pwd >&%d' EXIT\neval \"$1\" %d>&-", report_fd, report_fd);
    // The start pipe's end, still needed should the exec fail, gives the number up.
    if (pipes->start[1] == report_fd) pipes->start[1] = fcntl(report_fd, F_DUPFD_CLOEXEC, REPORT_LAST + 1);
    // dup2 clears close-on-exec on the copy; a pipe end that has the number already is kept
    // open by hand.
    if (pipes->report[1] == report_fd) fcntl(report_fd, F_SETFD, 0);
    else dup2(pipes->report[1], report_fd);
    execl("/bin/sh", "sh", "-c", script, "sh", command ? command : "", static_cast<char*>(nullptr));
    tell(0);
    _exit(127);
}

// Reads what the child could not start, until the start pipe closes on its exec or exit;
// true when the command did not start at all. The first program's reason is the one kept,
// so a $SHELL given up for /bin/sh is noted while /bin/sh runs.
bool read_start_failures(int fd) {
    if (fd < 0) return false;
    bool failed = false;
    bool first = true;
    StartFailure failure = {};
    for (;;) {
        ssize_t n = read(fd, &failure, sizeof failure);
        if (n < 0 && errno == EINTR) continue;
        if (n != static_cast<ssize_t>(sizeof failure)) break;
        if (first) note_failure(failure.error);
        first = false;
        failed = !failure.then_fallback;
    }
    return failed;
}

// Waits for the command to end. A command stopped at the terminal (Ctrl-Z) stops this
// process too, with the terminal given back to it; when this process goes on, so does the
// command, in the terminal's foreground with the modes it had. Where the stop does not
// happen (an orphaned group), the command goes on at once.
int wait_command(pid_t pid, int tty) {
    for (;;) {
        int wait_status = 0;
        if (waitpid(pid, &wait_status, tty >= 0 ? WUNTRACED : 0) < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
        if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
        if (!WIFSTOPPED(wait_status)) continue;
        struct termios modes = {};
        bool have_modes = tcgetattr(tty, &modes) == 0;
        give_foreground(tty, getpgrp());
        raise(SIGTSTP);
        if (have_modes) tcsetattr(tty, TCSADRAIN, &modes);
        give_foreground(tty, pid);
        kill(-pid, SIGCONT);
    }
}

// Moves to the directory the report names. pwd ends its line with one newline; a newline
// before it belongs to the name. A name that did not fit is not followed: the cut name
// would be another.
void follow_report(Report* report) {
    if (!report->fits) return;
    std::size_t len = report->used;
    if (len > 0 && report->buffer[len - 1] == '\n') report->buffer[--len] = '\0';
    if (len > 0 && chdir(report->buffer) != 0) {
        // the directory is gone again: stay where we are
    }
}

}  // namespace

int own_descriptor(int fd) {
    if (fd < 0) return fd;
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, first_own_descriptor());
    if (moved < 0) {
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        return fd;
    }
    close(fd);
    return moved;
}

int own_pipe(int ends[2]) {
    if (pipe(ends) != 0) return -1;
    ends[0] = own_descriptor(ends[0]);
    ends[1] = own_descriptor(ends[1]);
    return 0;
}

int run_shell(const char* command, CommandMode mode, int terminal_fd,
              const std::function<void(const char*, std::size_t)>& on_output) {
    failure_text[0] = '\0';
    bool capture = static_cast<bool>(on_output);
    CommandPipes pipes;
    if (!open_pipes(&pipes, mode, capture)) {
        note_failure(errno);
        return -1;
    }
    // A captured command has no terminal: it reads nothing and writes into the pipe.
    int tty = capture ? -1 : foreground_terminal(terminal_fd);

    // Signals wait from before the fork until the command's group is known, so that none
    // that ends this process misses the group; the child takes the mask as it was.
    sigset_t held, old_mask;
    sigfillset(&held);
    sigprocmask(SIG_BLOCK, &held, &old_mask);
    pid_t pid = fork();
    if (pid == 0) run_child(command, mode, tty, capture, &pipes, &old_mask);
    if (pid < 0) {
        note_failure(errno);
        sigprocmask(SIG_SETMASK, &old_mask, nullptr);
        close_pipes(&pipes);
        return -1;
    }
    setpgid(pid, pid);
    give_foreground(tty, pid);
    if (capture) note_captured_group(pid);
    command_signals_begin(pid, tty);
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    for (int* end : {&pipes.output[1], &pipes.report[1], &pipes.start[1]}) {
        if (*end >= 0) close(*end);
        *end = -1;
    }

    bool not_started = read_start_failures(pipes.start[0]);
    char directory[REPORT_SIZE] = {};
    Report report = {directory, sizeof directory, 0, true};
    int status = -1;
    if (capture) {
        pump_output(pipes.output[0], pipes.report[0], &report, on_output);
        status = wait_command(pid, tty);
    } else {
        // The report comes as the shell ends, which a stop of the command puts off: the
        // wait, which follows the command's stops, comes first. Only the shell writes the
        // report (the command itself runs without its descriptor), well within what the
        // pipe holds.
        status = wait_command(pid, tty);
        while (pipes.report[0] >= 0 && read_report(pipes.report[0], &report)) {
        }
    }
    command_signals_end();
    give_foreground(tty, getpgrp());
    follow_report(&report);
    close_pipes(&pipes);
    return not_started ? -1 : status;
}

const char* command_failure() { return failure_text[0] != '\0' ? failure_text : nullptr; }

void clear_command_failure() { failure_text[0] = '\0'; }
