// Running a command through the shell, as the console's command service does it.
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The directory report's descriptor: a shell takes one digit in a redirection.
constexpr int REPORT_FIRST = 3;
constexpr int REPORT_LAST = 9;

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

// Reads everything from fd until end of file into buffer (size - 1 characters at most);
// false when there was more than fits, which is then read and dropped.
bool read_all(int fd, char* buffer, std::size_t size) {
    std::size_t used = 0;
    bool fits = true;
    for (;;) {
        char scrap[256];
        ssize_t n = read(fd, used + 1 < size ? buffer + used : scrap,
                         used + 1 < size ? size - 1 - used : sizeof scrap);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (used + 1 < size) used += static_cast<std::size_t>(n);
        else fits = false;
    }
    buffer[used] = '\0';
    return fits;
}

// The directory report of a command line as it arrives: at most size - 1 characters kept.
struct Report {
    char* buffer;
    std::size_t size;
    std::size_t used;
    bool fits;
};

// Takes what the descriptor has for the report; false at its end (or on an error).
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
// (report_fd, -1 for the interactive shell) reaches its end when the shell exits, whereas
// the output pipe stays open while a job that the command left running in the background
// holds it: what the pipe holds by then is handed on without waiting for that job, whose
// later output is dropped, as a terminal would show it after the menu came back.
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

// The process groups of the commands run with their output captured, newest last, so that
// a run given up can end them and every job they left in the background.
constexpr int CAPTURED_GROUPS = 64;
volatile pid_t captured_groups[CAPTURED_GROUPS];
volatile int captured_count = 0;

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

int run_shell(const char* command, CommandMode mode,
              const std::function<void(const char*, std::size_t)>& on_output) {
    int cwd_pipe[2] = {-1, -1};
    int out_pipe[2] = {-1, -1};
    if (mode == COMMAND_LINE && own_pipe(cwd_pipe) != 0) return -1;
    if (on_output && own_pipe(out_pipe) != 0) {
        if (cwd_pipe[0] >= 0) {
            close(cwd_pipe[0]);
            close(cwd_pipe[1]);
        }
        return -1;
    }
    const char* shell = "/bin/sh";
    if (mode == COMMAND_SHELL) {
        const char* user_shell = std::getenv("SHELL");
        if (user_shell && *user_shell) shell = user_shell;
    }

    // The child has the same descriptors as this process, and one free here is free there.
    int report_fd = mode == COMMAND_LINE ? report_descriptor() : -1;
    // The shell script around a command line: the directory the command ended in is
    // written to the report descriptor on the way out, without touching the command's own
    // status or output, and the command runs without that descriptor.
    char script[64];
    std::snprintf(script, sizeof script, "trap 'pwd >&%d' EXIT\neval \"$1\" %d>&-", report_fd, report_fd);

    struct sigaction ignore = {}, old_int = {}, old_quit = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);

    pid_t pid = fork();
    if (pid == 0) {
        sigaction(SIGINT, &old_int, nullptr);
        sigaction(SIGQUIT, &old_quit, nullptr);
        if (old_int.sa_handler == SIG_IGN) signal(SIGINT, SIG_DFL);
        if (old_quit.sa_handler == SIG_IGN) signal(SIGQUIT, SIG_DFL);
        // The terminal console ignores SIGPIPE for itself; a command gets the usual action,
        // so that a pipeline's writer ends when its reader does.
        signal(SIGPIPE, SIG_DFL);
        if (on_output) {
            // A group of its own, which its background jobs share: end_captured_commands
            // ends them all.
            setpgid(0, 0);
            int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (null_fd >= 0) dup2(null_fd, 0);
            dup2(out_pipe[1], 1);
            dup2(out_pipe[1], 2);
        }
        if (mode == COMMAND_LINE) {
            if (report_fd < 0) {
                // The caller passed in every number a shell can name: the command runs
                // as it is, and a cd in it does not last.
                execl("/bin/sh", "sh", "-c", command ? command : "", static_cast<char*>(nullptr));
                _exit(127);
            }
            // dup2 clears close-on-exec on the copy; a pipe end that has the number already
            // is kept open by hand.
            if (cwd_pipe[1] == report_fd) fcntl(report_fd, F_SETFD, 0);
            else dup2(cwd_pipe[1], report_fd);
            execl("/bin/sh", "sh", "-c", script, "sh", command ? command : "", static_cast<char*>(nullptr));
        } else {
            execl(shell, shell, static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    if (cwd_pipe[1] >= 0) close(cwd_pipe[1]);
    if (out_pipe[1] >= 0) close(out_pipe[1]);

    int status = -1;
    if (pid > 0) {
        char directory[4096];
        directory[0] = '\0';
        if (on_output) {
            setpgid(pid, pid);
            captured_groups[captured_count % CAPTURED_GROUPS] = pid;
            captured_count = captured_count + 1;
            Report directory_report = {directory, sizeof directory, 0, true};
            pump_output(out_pipe[0], cwd_pipe[0], &directory_report, on_output);
            // A directory whose name does not fit is not followed: the cut name would be
            // another.
            if (!directory_report.fits) directory[0] = '\0';
        } else if (cwd_pipe[0] >= 0 && !read_all(cwd_pipe[0], directory, sizeof directory)) {
            directory[0] = '\0';
        }
        int wait_status = 0;
        while (waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(wait_status)) status = WEXITSTATUS(wait_status);
        else if (WIFSIGNALED(wait_status)) status = 128 + WTERMSIG(wait_status);
        // pwd ends its line with one newline; a newline before it belongs to the name.
        std::size_t len = std::strlen(directory);
        if (len > 0 && directory[len - 1] == '\n') directory[--len] = '\0';
        if (len > 0 && chdir(directory) != 0) {
            // the directory is gone again: stay where we are
        }
    }
    if (cwd_pipe[0] >= 0) close(cwd_pipe[0]);
    if (out_pipe[0] >= 0) close(out_pipe[0]);
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    return status;
}

void end_captured_commands() {
    int count = captured_count < CAPTURED_GROUPS ? captured_count : CAPTURED_GROUPS;
    for (int i = 0; i < count; ++i) kill(-captured_groups[i], SIGKILL);
}
