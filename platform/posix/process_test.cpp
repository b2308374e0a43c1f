#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/test_console.h"

namespace {

std::string current_directory() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

// The text of a file the command wrote, once it is there (3 s at most).
std::string wait_for_file(const std::string& path) {
    for (int i = 0; i < 300; ++i) {
        std::ifstream in(path);
        std::string text;
        if (std::getline(in, text) && !text.empty()) return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
}

// Whether any process of the group is left, waited for a while (a killed process takes
// a moment to go). The test process is the subreaper of what its children leave, so the
// killed ones are reaped here rather than whenever the system's first process gets to it.
bool group_remains(pid_t group) {
    for (int i = 0; i < 300; ++i) {
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        if (kill(-group, 0) != 0 && errno == ESRCH) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace

// With no descriptor left for the directory report a command line still runs, and its cd
// does not last; a captured command, which cannot run without its output pipe, is not
// started and says why.
TEST(RunShell, TooFewDescriptors) {
    TempDir dir;
    const std::string start = current_directory();
    int status = 0;
    {
        FewDescriptors few(1);
        status = run_shell(("cd " + dir.path + " && exit 4").c_str(), COMMAND_LINE, -1, nullptr);
    }
    EXPECT_EQ(status, 4);
    EXPECT_EQ(command_failure(), nullptr);
    EXPECT_EQ(current_directory(), start);

    // With descriptors the cd lasts.
    EXPECT_EQ(run_shell(("cd " + dir.path).c_str(), COMMAND_LINE, -1, nullptr), 0);
    EXPECT_NE(current_directory(), start);
    ASSERT_EQ(chdir(start.c_str()), 0);

    std::string output;
    {
        FewDescriptors few(1);
        status = run_shell("echo hello", COMMAND_LINE, -1,
                           [&](const char* data, std::size_t n) { output.append(data, n); });
    }
    EXPECT_EQ(status, -1);
    ASSERT_NE(command_failure(), nullptr);
    EXPECT_STREQ(command_failure(), "Too many open files");
    EXPECT_EQ(output, "");
    clear_command_failure();
    EXPECT_EQ(command_failure(), nullptr);
}

// A fatal signal that ends the process during a command ends the command's whole process
// group first, the job it left in the background included: nothing of it outlives the
// process. (The process here is a child of the test, with no handler of its own. SIGINT
// is not among them: a shell without job control starts its background jobs with SIGINT
// ignored, as it would at the terminal.)
TEST(RunShell, FatalSignalEndsTheCommandFirst) {
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        TempDir dir;
        std::string group_file = dir.path + "/group";
        std::string command = "sleep 30 & echo $$ > " + group_file + "; sleep 30; echo done > " + dir.path + "/done";
        pid_t runner = fork();
        ASSERT_GE(runner, 0);
        if (runner == 0) {
            run_shell(command.c_str(), COMMAND_LINE, -1, nullptr);
            _exit(0);
        }
        std::string group_text = wait_for_file(group_file);
        ASSERT_FALSE(group_text.empty());
        pid_t group = static_cast<pid_t>(std::stol(group_text));
        EXPECT_NE(group, getpgrp());  // a group of its own
        kill(runner, sig);
        int wait_status = 0;
        ASSERT_EQ(waitpid(runner, &wait_status, 0), runner);
        ASSERT_TRUE(WIFSIGNALED(wait_status));
        EXPECT_EQ(WTERMSIG(wait_status), sig);
        bool remains = group_remains(group);
        EXPECT_FALSE(remains);
        if (remains) kill(-group, SIGKILL);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}
