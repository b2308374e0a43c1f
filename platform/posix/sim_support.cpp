// The simulator's system services on POSIX: the alarm as SIGALRM from an interval timer, the
// picture's file, and the process groups of the captured commands, ended with every job they
// left running.
#include "platform/sim_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/captured_groups.h"
#include "platform/process.h"
#include "platform/system.h"

namespace {

// The process groups of the commands run with their output captured, so that a run given
// up or ended can end them and every job they left in the background. A group with no
// member left is dropped when a new one comes, so the table holds only the live ones.
constexpr int CAPTURED_GROUPS = 64;
volatile pid_t captured_groups[CAPTURED_GROUPS];
volatile int captured_count = 0;

void (*alarm_action)() = nullptr;

void on_alarm_signal(int) {
    if (alarm_action) alarm_action();
}

}  // namespace

void note_captured_group(pid_t group) {
    int kept = 0;
    for (int i = 0; i < captured_count; ++i) {
        pid_t g = captured_groups[i];
        if (kill(-g, 0) == 0 || errno != ESRCH) captured_groups[kept++] = g;
    }
    // With the table full of live groups the oldest gives way.
    if (kept == CAPTURED_GROUPS) {
        for (int i = 1; i < kept; ++i) captured_groups[i - 1] = captured_groups[i];
        --kept;
    }
    captured_groups[kept] = group;
    captured_count = kept + 1;
}

void end_captured_commands() {
    int count = captured_count;
    for (int i = 0; i < count; ++i) kill(-captured_groups[i], SIGKILL);
}

void alarm_after(double seconds, void (*on_alarm)()) {
    alarm_action = on_alarm;
    struct sigaction action = {};
    action.sa_handler = on_alarm_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    struct itimerval timer = {};
    timer.it_value.tv_sec = static_cast<time_t>(seconds);
    timer.it_value.tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(timer.it_value.tv_sec)) * 1e6);
    if (timer.it_value.tv_sec == 0 && timer.it_value.tv_usec == 0) timer.it_value.tv_usec = 1;
    setitimer(ITIMER_REAL, &timer, nullptr);
}

void alarm_off() {
    struct itimerval off = {};
    setitimer(ITIMER_REAL, &off, nullptr);
}

int own_output_file(const char* path) {
    return own_descriptor(open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
}

void close_own_file(int fd) {
    if (fd >= 0) close(fd);
}

void write_standard_output(const char* data, std::size_t n) { sys_write_descriptor(STDOUT_FILENO, data, n); }
