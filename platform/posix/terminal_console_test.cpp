#include "console/keys.h"
#include "platform/posix/terminal_console.h"
#include "platform/process.h"
#include "platform/test_console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// A pseudo-terminal of 80 x 25 that a console can be given as its device: the test reads
// what the console sends from the master side and types keys into it.
struct Pty {
    int master = -1;
    int slave = -1;  // kept open so that the master never reads end of file
    std::string path;

    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        path = ptsname(master);
        slave = open(path.c_str(), O_RDWR | O_NOCTTY);
        resize(25, 80);
    }
    ~Pty() {
        if (slave >= 0) close(slave);
        if (master >= 0) close(master);
    }
    void resize(int rows, int cols) {
        struct winsize size = {};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(cols);
        ioctl(master, TIOCSWINSZ, &size);
    }
    void type(const std::string& bytes) const {
        ssize_t w = write(master, bytes.data(), bytes.size());
        EXPECT_EQ(w, static_cast<ssize_t>(bytes.size()));
    }
    // Everything sent until nothing more comes for quiet_ms.
    std::string read_quiet(int quiet_ms = 100) const {
        std::string got;
        for (;;) {
            struct pollfd p = {master, POLLIN, 0};
            if (poll(&p, 1, quiet_ms) <= 0) return got;
            char chunk[4096];
            ssize_t n = read(master, chunk, sizeof chunk);
            if (n <= 0) return got;
            got.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // Everything sent until marker arrived (or 3 seconds passed).
    std::string read_until(const std::string& marker) const {
        std::string got;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (got.find(marker) == std::string::npos && std::chrono::steady_clock::now() < end) {
            struct pollfd p = {master, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            char chunk[4096];
            ssize_t n = read(master, chunk, sizeof chunk);
            if (n > 0) got.append(chunk, static_cast<std::size_t>(n));
        }
        return got;
    }
    struct termios modes() const {
        struct termios t = {};
        tcgetattr(slave, &t);
        return t;
    }
};

bool same_modes(const struct termios& a, const struct termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

using ScopedEnv = EnvironmentSetting;

// The wait for the terminal's answers after a command in the tests that let it run out.
constexpr int SHORT_WAIT_MS = 200;

class TerminalConsoleTest : public testing::Test {
protected:
    ScopedEnv term{"TERM", "xterm"};
    ScopedEnv locale{"LC_ALL", "C.UTF-8"};
    ScopedEnv colorterm{"COLORTERM", nullptr};
    ScopedEnv no_color{"NO_COLOR", nullptr};
    ScopedEnv escdelay{"ESCDELAY", nullptr};
    Pty pty;
    void SetUp() override { ASSERT_GE(pty.slave, 0) << "no pseudo-terminal"; }
    // The terminal's side after a command: once the position report is asked for, it
    // answers with the bytes.
    std::thread answering(const char* bytes) {
        return std::thread([this, bytes] {
            pty.read_until("\x1b[6n");
            pty.type(bytes);
        });
    }
};

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

// Starts a console on the device, draws, and ends as `how` says: 0 exit(), else raise(how).
void start_and_end(const char* device, int how) {
    static TerminalConsole con(device);
    con.write_cells(0, 0, video_cell_of_word(0x1F41), 3);
    con.key_test();
    if (how == 0) std::exit(0);
    raise(how);
    std::exit(99);
}

// The command that makes, below base, a directory whose path is 4095 characters long beside
// a sibling named as its name cut by one character, and goes into it.
std::string deep_directory_command(const std::string& base) {
    std::string path = base, command = "cd " + base;
    while (4095 - path.size() > 103) {
        std::string name(100, 'd');
        path += "/" + name;
        command += " && mkdir " + name + " && cd " + name;
    }
    std::string sibling(4095 - path.size() - 2, 'e');
    path += "/" + sibling + "x";
    EXPECT_EQ(path.size(), 4095u);
    return command + " && mkdir " + sibling + " " + sibling + "x && cd " + sibling + "x";
}

}  // namespace

TEST_F(TerminalConsoleTest, StartsOnlyOnScreenOrKeyboardUse) {
    struct termios before = pty.modes();
    TerminalConsole con(pty.path.c_str());
    con.select_page(0);
    EXPECT_FALSE(con.stream_write(STREAM_OUT, "x\n", 2));
    EXPECT_FALSE(con.started());
    EXPECT_EQ(pty.read_quiet(50), "");
    EXPECT_TRUE(same_modes(pty.modes(), before));

    con.write_cells(0, 0, video_cell_of_word(0x1F41), 1);
    EXPECT_TRUE(con.started());
    EXPECT_NE(pty.read_quiet().find("\x1b[?1049h"), std::string::npos);
    struct termios raw = pty.modes();
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | IEXTEN), 0u);
    EXPECT_NE(raw.c_lflag & ISIG, 0u);  // Ctrl-\ still quits
    EXPECT_EQ(raw.c_cc[VINTR], _POSIX_VDISABLE);
    EXPECT_EQ(raw.c_cc[VSUSP], _POSIX_VDISABLE);
    EXPECT_EQ(raw.c_cc[VQUIT], before.c_cc[VQUIT]);
    EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
}

TEST_F(TerminalConsoleTest, DrawsWhenTheKeyboardIsLookedAtAndRestores) {
    struct termios before = pty.modes();
    TerminalConsole con(pty.path.c_str());
    con.write_cells(2, 3, video_cell_of_word(0x1FC9), 1);
    con.write_cells(2, 4, video_cell_of_word(0x1FCD), 5);
    EXPECT_EQ(pty.read_quiet(50).find("\u2554"), std::string::npos);  // not before the keys
    EXPECT_EQ(con.key_test(), 0);
    std::string out = pty.read_quiet();
    EXPECT_NE(out.find("\x1b[97;44m\u2554\u2550\u2550\u2550\u2550\u2550"), std::string::npos);
    con.restore();
    out = pty.read_quiet();
    EXPECT_NE(out.find("\x1b[?1049l"), std::string::npos);
    EXPECT_NE(out.find("\x1b[?25h"), std::string::npos);
    EXPECT_TRUE(same_modes(pty.modes(), before));
    EXPECT_FALSE(con.started());
}

TEST_F(TerminalConsoleTest, KeysFromTheTerminal) {
    TerminalConsole con(pty.path.c_str());
    EXPECT_EQ(con.key_test(), 0);
    pty.read_quiet();
    struct Row { const char* bytes; KeyCode key; };
    const Row rows[] = {
        {"\x1b[A", KEY_UP},   {"\x1bOB", KEY_DOWN}, {"\x1b[[A", KEY_F1}, {"\x1b", KEY_ESC},
        {"\x1bx", 0x2D00},    {"\xc3\xa9", KEY_CHARACTER | 0xE9}, {"\r", KEY_ENTER},   {"\x03", KEY_CTRL_C},
        {"\x1b[1;5A" "a", 0x1E61}, {"\xd0\x9f", KEY_CHARACTER | 0x41F},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bytes);
        pty.type(r.bytes);
        EXPECT_EQ(con.key_read(), r.key);
    }
    // The key test leaves the key waiting.
    pty.type("z");
    KeyCode waiting = 0;
    for (int i = 0; i < 100 && waiting == 0; ++i) waiting = con.key_test();
    EXPECT_EQ(waiting, 0x2C7A);
    EXPECT_EQ(con.key_test(), 0x2C7A);
    EXPECT_EQ(con.key_read(), 0x2C7A);
    EXPECT_EQ(con.key_test(), 0);
}

// A sequence split across reads is joined within the Esc wait.
TEST_F(TerminalConsoleTest, EscWaitJoinsSplitSequences) {
    ScopedEnv delay("ESCDELAY", "2000");
    TerminalConsole con(pty.path.c_str());
    con.key_test();
    std::thread typist([this] {
        pty.type("\x1b[1");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pty.type("5~");
    });
    EXPECT_EQ(con.key_read(), 0x3F00);
    typist.join();
}

// The rest of a typed UTF-8 character is waited for longer than the Esc wait: a slow link
// that parts é keeps the letter. An Esc alone is still the Esc key once the Esc wait is over,
// not the start of Alt with the key typed after it.
TEST_F(TerminalConsoleTest, RestOfACharacterIsWaitedForLongerThanEsc) {
    TerminalConsole con(pty.path.c_str());
    con.key_test();
    auto typed_apart = [this](const char* first, const char* rest) {
        return std::thread([this, first, rest] {
            pty.type(first);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            pty.type(rest);
        });
    };
    std::thread letter = typed_apart("\xc3", "\xa9" "!");  // a letter lost reads '!' first
    EXPECT_EQ(con.key_read(), KEY_CHARACTER | 0xE9);
    EXPECT_EQ(con.key_read(), 0x0221);
    letter.join();
    std::thread euro = typed_apart("\xe2\x82", "\xac" "z");
    EXPECT_EQ(con.key_read(), KEY_CHARACTER | 0x20AC);
    EXPECT_EQ(con.key_read(), 0x2C7A);
    euro.join();
    std::thread esc = typed_apart("\x1b", "x");
    EXPECT_EQ(con.key_read(), KEY_ESC);
    EXPECT_EQ(con.key_read(), 0x2D78);
    esc.join();
}

// A command runs in the start modes, on the terminal as the console found it; then the
// video cursor goes where the terminal's cursor was left, as its position report says
// (clamped to the screen in a larger terminal), or stays where no answer comes within the
// wait. Keys typed before the report are kept; a report that comes after the wait is taken
// whole when it comes and is no key, not even split across reads.
struct CursorAfterCommand {
    const char* name;
    int rows, cols;
    int delay_ms;         // before the terminal answers
    const char* answer;   // what the terminal sends once asked
    const char* rest;     // what it sends 100 ms later
    uint8_t row, col;     // the video cursor after the command
};

void PrintTo(const CursorAfterCommand& row, std::ostream* os) { *os << row.name; }

class CommandCursorTest : public TerminalConsoleTest, public testing::WithParamInterface<CursorAfterCommand> {};

TEST_P(CommandCursorTest, CommandsAndTheCursorAfterThem) {
    const CursorAfterCommand& r = GetParam();
    pty.resize(r.rows, r.cols);
    TerminalConsole con(pty.path.c_str());
    con.report_wait_ms = SHORT_WAIT_MS;
    con.move_cursor(0, 4, 9);
    con.write_cells(0, 0, video_cell_of_word(0x0741), 1);
    con.key_test();
    pty.read_quiet();
    std::thread terminal([this, &r] {
        pty.read_until("\x1b[6n");
        if (r.delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(r.delay_ms));
        pty.type(r.answer);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (*r.rest) pty.type(r.rest);
        pty.type("j");
    });
    std::string command = "stty -a < " + pty.path + " | grep -q -- ' icanon' && exit 3";
    EXPECT_EQ(con.run_command(command.c_str(), COMMAND_LINE), 3);
    uint16_t look;
    uint8_t row, col;
    con.get_cursor(&look, &row, &col);
    EXPECT_EQ(row, r.row);
    EXPECT_EQ(col, r.col);
    EXPECT_EQ(pty.modes().c_lflag & ICANON, 0u);
    EXPECT_EQ(con.key_read(), 0x256B);
    EXPECT_EQ(con.key_read(), 0x246A);  // no stray keys from the report before it
    terminal.join();
    EXPECT_EQ(con.key_test(), 0);

    // What the command left stays: only the cells drawn now are sent.
    pty.read_quiet();
    con.write_cells(0, 0, video_cell_of_word(0x0741), 1);
    con.key_test();
    std::string out = pty.read_quiet();
    EXPECT_NE(out.find("\x1b[0;37;40mA"), std::string::npos) << out;
    EXPECT_LT(out.size(), 40u) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CommandCursorTest,
    testing::Values(
        CursorAfterCommand{"AtOnce", 25, 80, 0, "k\x1b[7;3R", "", 6, 2},
        CursorAfterCommand{"LateWithinTheWait", 25, 80, SHORT_WAIT_MS / 4, "k\x1b[7;3R", "", 6, 2},
        CursorAfterCommand{"AfterTheWait", 25, 80, SHORT_WAIT_MS * 3 / 2, "k\x1b[7;3R", "", 4, 9},
        CursorAfterCommand{"AfterTheWaitSplit", 25, 80, SHORT_WAIT_MS * 3 / 2, "k\x1b[7;", "3R", 4, 9},
        CursorAfterCommand{"Never", 25, 80, 0, "k", "", 4, 9},
        CursorAfterCommand{"LargerTerminal", 40, 120, 0, "k\x1b[14;23R", "", 13, 22},
        CursorAfterCommand{"BesideAndBelowTheScreen", 40, 120, 0, "k\x1b[31;101R", "", 24, 79}),
    [](const testing::TestParamInfo<CursorAfterCommand>& row) { return std::string(row.param.name); });

// Before the screen is used a command runs as it is, and the terminal stays untouched.
TEST_F(TerminalConsoleTest, CommandBeforeTheScreenLeavesTheTerminalAlone) {
    TerminalConsole con(pty.path.c_str());
    EXPECT_EQ(con.run_command("exit 4", COMMAND_LINE), 4);
    EXPECT_FALSE(con.started());
    EXPECT_EQ(pty.read_quiet(50), "");
}

// What the terminal sends for one command's position report is never taken for the next
// command's answer: a report whose wait ran out, when it comes during the next command's
// wait; a malformed report, which is still the answer: it ends the wait and moves nothing.
TEST_F(TerminalConsoleTest, AReportAnswersOnlyItsOwnCommand) {
    struct Row {
        const char* name;
        const char* answer;  // sent within the first command's wait ("": nothing)
        const char* late;    // sent at the second command's request, before its answer
    };
    const Row rows[] = {
        {"late", "", "\x1b[3;3R"},
        {"malformed: no place", "\x1b[0;0R", ""},
        {"malformed: one number", "\x1b[5R", ""},
        {"malformed: no number", "\x1b[R", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TerminalConsole con(pty.path.c_str());
        con.report_wait_ms = SHORT_WAIT_MS;
        con.move_cursor(0, 4, 9);
        con.key_test();
        std::thread first = answering(r.answer);
        EXPECT_EQ(con.run_command("true", COMMAND_LINE), 0);
        first.join();
        uint16_t look;
        uint8_t row, col;
        con.get_cursor(&look, &row, &col);
        EXPECT_EQ(row, 4);
        EXPECT_EQ(col, 9);
        std::thread second([this, &r] {
            pty.read_until("\x1b[6n");
            if (*r.late) {
                pty.type(r.late);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            pty.type("\x1b[9;5R");
        });
        EXPECT_EQ(con.run_command("true", COMMAND_LINE), 0);
        second.join();
        con.get_cursor(&look, &row, &col);
        EXPECT_EQ(row, 8);
        EXPECT_EQ(col, 4);
        EXPECT_EQ(con.key_test(), 0);
        con.restore();
        pty.read_quiet(20);
    }
}

// A $SHELL that cannot be started gives way to /bin/sh, and the reason is kept for the
// message; a command line the shell cannot find is the shell's 127, no failure to start.
TEST_F(TerminalConsoleTest, ShellThatCannotStart) {
    ScopedEnv shell("SHELL", "/nonexistent/shell");
    TerminalConsole con(pty.path.c_str());
    con.key_test();
    // /bin/sh reads its commands from standard input: here, only their end.
    int saved_input = dup(STDIN_FILENO);
    int nothing = open("/dev/null", O_RDONLY);
    ASSERT_GE(nothing, 0);
    dup2(nothing, STDIN_FILENO);
    close(nothing);
    std::thread terminal = answering("\x1b[1;1R");
    EXPECT_EQ(con.run_command("", COMMAND_SHELL), 0);
    terminal.join();
    dup2(saved_input, STDIN_FILENO);
    close(saved_input);
    ASSERT_NE(command_failure(), nullptr);
    EXPECT_STREQ(command_failure(), "No such file or directory");
    EXPECT_EQ(pty.modes().c_lflag & ICANON, 0u);
    con.restore();
    EXPECT_EQ(con.run_command("/nonexistent/program", COMMAND_LINE), 127);
    EXPECT_EQ(command_failure(), nullptr);
}

// A command sees the descriptors its caller gave, a 3>file included, and none of the
// console's own (the terminal, the wake-up pipe, the directory report).
TEST_F(TerminalConsoleTest, CommandSeesTheCallersDescriptorsOnly) {
    char pattern[] = "/tmp/menurun-fd-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string base = pattern;
    int caller = open((base + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(caller, 0);
    // The caller's descriptors, each with what it is open on: every one open now without
    // close-on-exec.
    std::string expected;
    for (int fd = 0; fd < 256; ++fd) {
        int flags = fcntl(fd, F_GETFD);
        if (flags < 0 || (flags & FD_CLOEXEC) || fd == 1) continue;  // 1 is the listing's pipe
        char target[512] = {};
        ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
        expected += std::to_string(fd) + "=" + std::string(target, n > 0 ? static_cast<std::size_t>(n) : 0) + " ";
    }
    TerminalConsole con(pty.path.c_str());
    con.key_test();
    std::thread terminal = answering("\x1b[1;1R");
    // What a program the command starts has open, but for the listing's own directory.
    std::string command = "echo hello >&" + std::to_string(caller) +
                          "; ls -l /proc/self/fd | awk '$NF !~ /^\\/proc\\// && NF > 3 && $(NF - 2) != 1 { print $(NF - 2) \"=\" $NF }'" +
                          " | sort -n | tr '\\n' ' ' > " + base + "/list";
    EXPECT_EQ(con.run_command(command.c_str(), COMMAND_LINE), 0);
    terminal.join();
    close(caller);
    std::string list, out;
    if (FILE* f = std::fopen((base + "/list").c_str(), "r")) {
        char line[1024] = {};
        if (std::fgets(line, sizeof line, f)) list = line;
        std::fclose(f);
    }
    if (FILE* f = std::fopen((base + "/out").c_str(), "r")) {
        char line[64] = {};
        if (std::fgets(line, sizeof line, f)) out = line;
        std::fclose(f);
    }
    EXPECT_EQ(out, "hello\n");
    EXPECT_EQ(list, expected);
    EXPECT_EQ(std::system(("rm -rf " + base).c_str()), 0);
}

// After every command the terminal is returned to the alternate screen without clearing it
// (ESC [ ? 47 h, which does nothing on a terminal still there), before the position report
// is asked for: a pager that left it must not leave the menus on the main screen, and the
// clearing form would wipe what the command left. Keys typed around the answers are kept
// in order, and an answer to a mode request is no key.
TEST_F(TerminalConsoleTest, CommandsReturnToTheAlternateScreenWithoutClearingIt) {
    for (const char* answers : {"kj\x1b[7;3R", "k\x1b[?1049;2$yj\x1b[7;3R"}) {
        SCOPED_TRACE(answers);
        TerminalConsole con(pty.path.c_str());
        con.write_cells(0, 0, video_cell_of_word(0x0741), 1);
        con.key_test();
        pty.read_quiet();
        std::string asked;
        std::thread terminal([this, answers, &asked] {
            asked = pty.read_until("\x1b[6n");
            pty.type(answers);
        });
        EXPECT_EQ(con.run_command("true", COMMAND_LINE), 0);
        terminal.join();
        EXPECT_NE(asked.find("\x1b[?47h\x1b[6n"), std::string::npos) << asked;
        EXPECT_EQ(asked.find("1049"), std::string::npos) << asked;
        uint16_t look;
        uint8_t row, col;
        con.get_cursor(&look, &row, &col);
        EXPECT_EQ(row, 6);
        EXPECT_EQ(col, 2);
        EXPECT_EQ(con.key_read(), 0x256B);
        EXPECT_EQ(con.key_read(), 0x246A);
        EXPECT_EQ(con.key_test(), 0);
        // The next drawing sends the cell again, whatever the command left.
        con.write_cells(0, 0, video_cell_of_word(0x0741), 1);
        con.key_test();
        EXPECT_NE(pty.read_quiet().find("A"), std::string::npos);
        con.restore();
        pty.read_quiet();
    }
}

// What the video memory holds after a command: blanks in attribute 0x07 when the terminal's
// cursor moved (the command printed or placed output, which the console cannot read), so
// that nothing read back is text the command may have erased; the cells as they were when
// the cursor stands where it stood (the command wrote nothing there) or no report came.
// The blanks are not drawn: the terminal keeps what the command left.
TEST_F(TerminalConsoleTest, VideoMemoryAfterACommand) {
    struct Row {
        const char* name;
        const char* answer;
        bool blank;
    };
    const Row rows[] = {
        {"the cursor moved", "\x1b[6;1R", true},
        {"the cursor moved along its row", "\x1b[5;11R", true},
        {"the cursor where it stood", "\x1b[5;10R", false},
        {"no report", "", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TerminalConsole con(pty.path.c_str());
        con.report_wait_ms = SHORT_WAIT_MS;
        con.write_cells(2, 3, video_cell_of_word(0x1E41), 3);
        con.write_cells(30, 0, video_cell_of_word(0x1E42), 1);  // below the visible screen
        con.move_cursor(0, 4, 9);
        con.key_test();
        pty.read_quiet();
        std::thread terminal([this, &r] {
            pty.read_until("\x1b[6n");
            pty.type(r.answer);
        });
        con.run_command("true", COMMAND_LINE);
        terminal.join();
        VideoCell want = r.blank ? VIDEO_BLANK : video_cell_of_word(0x1E41);
        for (uint8_t c = 3; c < 6; ++c) EXPECT_EQ(con.read_cell(2, c), want) << int(c);
        EXPECT_EQ(con.read_cell(30, 0), r.blank ? VIDEO_BLANK : video_cell_of_word(0x1E42));
        EXPECT_EQ(con.read_cell(0, 0), VIDEO_BLANK);
        con.move_cursor(0, 4, 9);
        con.key_test();
        std::string out = pty.read_quiet();
        EXPECT_EQ(out.find("A"), std::string::npos) << out;  // nothing drawn but the cursor
        EXPECT_EQ(out.find("\x1b[4"), std::string::npos) << out;  // no background colour set
        con.restore();
        pty.read_quiet();
    }
}

// A command's last directory is followed only when its whole name arrived: cut at the
// report's buffer, the name of a directory of 4095 characters would name its sibling. Only
// the newline that ends the report goes: a name may end in a newline of its own.
TEST_F(TerminalConsoleTest, CommandDirectoryIsFollowedOnlyWhole) {
    struct Row {
        const char* name;
        std::string (*command)(const std::string& base);  // run with the scratch folder base
        const char* followed;  // the directory the run is in after it, below base; nullptr: where it was
    };
    const Row rows[] = {
        {"a name of 4095 characters", deep_directory_command, nullptr},
        {"a name ending in a newline",
         [](const std::string& base) { return "cd " + base + " && mkdir x 'x\n' && cd 'x\n'"; }, "/x\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        char pattern[] = "/tmp/menurun-cwd-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        std::string base = pattern;
        char before[4096];
        ASSERT_NE(getcwd(before, sizeof before), nullptr);
        TerminalConsole con(pty.path.c_str());
        EXPECT_EQ(con.run_command(r.command(base).c_str(), COMMAND_LINE), 0);
        char after[4096];
        EXPECT_NE(getcwd(after, sizeof after), nullptr);
        EXPECT_EQ(std::string(after), r.followed ? base + r.followed : std::string(before));
        if (chdir(before) == 0) {
            EXPECT_EQ(std::system(("rm -rf " + base).c_str()), 0);
        }
    }
}

// SIGPIPE is ignored while the terminal is taken, but a command gets its usual action.
TEST_F(TerminalConsoleTest, CommandGetsTheUsualSigpipe) {
    TerminalConsole con(pty.path.c_str());
    con.report_wait_ms = SHORT_WAIT_MS;
    con.key_test();
    struct sigaction now = {};
    sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    EXPECT_EQ(con.run_command("kill -PIPE $$", COMMAND_LINE), 128 + SIGPIPE);
    con.restore();
    sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(TerminalConsoleTest, StreamToTheTerminalGoesThroughTheTeletype) {
    int saved_stderr = dup(STDERR_FILENO);
    dup2(pty.slave, STDERR_FILENO);
    TerminalConsole con(pty.path.c_str());
    con.move_cursor(0, 3, 0);
    bool shown = con.stream_write(STREAM_ERR, "hi\nthere", 8);
    bool redirected = con.stream_write(STREAM_OUT, "x", 1);
    dup2(saved_stderr, STDERR_FILENO);
    close(saved_stderr);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(redirected);  // standard output is not this terminal
    EXPECT_EQ(con.read_cell(3, 0) & 0xFF, 'h');
    EXPECT_EQ(con.read_cell(3, 1) & 0xFF, 'i');
    EXPECT_EQ(con.read_cell(4, 0) & 0xFF, 't');  // the newline is CR LF
    con.key_test();
    EXPECT_NE(pty.read_quiet().find("there"), std::string::npos);
}

// The system's own output to the terminal (the getchar echo, the dump) shows each byte as
// its glyph at once: an Esc is one arrow in its cell, drawn as soon as the keyboard is
// looked at, and the next echo in the same cell replaces it. Newlines, tabs and backspaces
// act as the teletype's.
TEST_F(TerminalConsoleTest, OwnStreamTextShowsEachByteAtOnce) {
    int saved_stderr = dup(STDERR_FILENO);
    dup2(pty.slave, STDERR_FILENO);
    TerminalConsole con(pty.path.c_str());
    con.move_cursor(0, 2, 4);
    EXPECT_TRUE(con.stream_write(STREAM_ERR, "\033", 1));
    EXPECT_EQ(con.read_cell(2, 4), video_cell_of_word(0x071B));
    con.key_test();
    EXPECT_NE(pty.read_quiet().find("\xE2\x86\x90"), std::string::npos);  // the arrow, before any other key
    con.stream_write(STREAM_ERR, "\b", 1);
    con.stream_write(STREAM_ERR, "a", 1);
    EXPECT_EQ(con.read_cell(2, 4), video_cell_of_word(0x0761));
    EXPECT_EQ(con.read_cell(2, 5), VIDEO_BLANK);
    con.stream_write(STREAM_ERR, "[5;1Hx\tb\nc", 11);
    dup2(saved_stderr, STDERR_FILENO);
    close(saved_stderr);
    EXPECT_EQ(con.read_cell(2, 5), video_cell_of_word(0x075B));  // '[': no sequence begun by the Esc before
    EXPECT_EQ(con.read_cell(2, 10), video_cell_of_word(0x0778));
    EXPECT_EQ(con.read_cell(2, 16), video_cell_of_word(0x0762));
    EXPECT_EQ(con.read_cell(3, 0), video_cell_of_word(0x0763));
}

// A resize repaints at once, in either direction: at the top left of a larger terminal, the notice
// in a smaller one, the whole screen again when it is large enough.
TEST_F(TerminalConsoleTest, ResizeRepaintsAtOnce) {
    TerminalConsole con(pty.path.c_str());
    con.write_cells(0, 0, video_cell_of_word(0x074C), 1);
    con.write_cells(24, 79, video_cell_of_word(0x0752), 1);
    con.key_test();
    pty.read_quiet();
    struct Row { int rows, cols; const char* shows; const char* not_shown; };
    const Row rows[] = {
        {40, 120, "\x1b[H\x1b[0;37;40mL", "menurun needs"},
        {20, 70, "menurun needs 80 x 25; this terminal is 70 x 20", "L"},
        {25, 80, "\x1b[H\x1b[0;37;40mL", "menurun needs"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.shows);
        pty.resize(r.rows, r.cols);
        // The key test sleeps, as nothing has been drawn since the last one; the resize
        // wakes it.
        std::thread resizer([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            raise(SIGWINCH);  // the pseudo-terminal is no controlling terminal: nobody else sends it
        });
        EXPECT_EQ(con.key_test(), 0);
        resizer.join();
        EXPECT_EQ(con.key_test(), 0);
        std::string out = pty.read_quiet();
        EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
        EXPECT_NE(out.find(r.shows), std::string::npos) << out;
        EXPECT_EQ(out.find(r.not_shown), std::string::npos) << out;
    }
    // Keys are read meanwhile, whatever the size.
    pty.resize(20, 70);
    raise(SIGWINCH);
    pty.type("\x1b");
    EXPECT_EQ(con.key_read(), KEY_ESC);
}

// When nothing has been drawn since the last key test that found nothing, the key test
// sleeps until a key comes: a test that would have looked and gone gets the key typed
// later. A drawing that changes a cell keeps it awake; drawing the same cells does not.
TEST_F(TerminalConsoleTest, IdleKeyTestSleepsUntilAKey) {
    TerminalConsole con(pty.path.c_str());
    con.write_cells(3, 3, video_cell_of_word(0x1F41), 1);
    EXPECT_EQ(con.key_test(), 0);  // drew: it only looked
    std::thread typist([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        pty.type("z");
    });
    con.write_cells(3, 3, video_cell_of_word(0x1F41), 1);  // the menu loop's redraw of the same entry
    EXPECT_EQ(con.key_test(), 0x2C7A);
    typist.join();
    EXPECT_EQ(con.key_read(), 0x2C7A);

    EXPECT_EQ(con.key_test(), 0);
    std::thread typist2([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        pty.type("y");
    });
    con.write_cells(3, 3, video_cell_of_word(0x1F42), 1);  // a changed cell: it is drawn, and the test looks only
    EXPECT_EQ(con.key_test(), 0);
    EXPECT_EQ(con.key_test(), 0x1579);
    typist2.join();
}

// Without a terminal, or with the terminal hung up while running, the run fails with 255.
TEST_F(TerminalConsoleTest, NoTerminalOrTerminalLostEndsWithStatus255) {
    struct Row {
        const char* term;    // nullptr: TERM not set
        const char* device;  // nullptr: the pseudo-terminal
        void (*use)(TerminalConsole& con);
        const char* message;
    };
    const Row rows[] = {
        {"dumb", nullptr, [](TerminalConsole& con) { con.write_cells(0, 0, video_cell_of_word(0x0741), 1); },
         "^menurun: no terminal: TERM is dumb\n$"},
        {nullptr, nullptr, [](TerminalConsole& con) { con.key_test(); }, "^menurun: no terminal: TERM is not set\n$"},
        {"xterm", "/nonexistent/tty", [](TerminalConsole& con) { con.key_read(); },
         "^menurun: no terminal: /nonexistent/tty: "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.message);
        ScopedEnv row_term("TERM", r.term);
        TerminalConsole con(r.device ? r.device : pty.path.c_str());
        con.select_page(0);  // no screen use yet: nothing happens
        EXPECT_EXIT(r.use(con), testing::ExitedWithCode(255), r.message);
    }
    EXPECT_EQ(pty.read_quiet(50), "");

    // The hang-up is seen by a key read and by the idle key test alike.
    auto hang_up = [](bool reading) {
        Pty lost;
        TerminalConsole console(lost.path.c_str());
        console.key_test();
        close(lost.master);
        lost.master = -1;
        if (reading) console.key_read();
        else
            while (console.key_test() == 0) {
            }
        std::exit(0);
    };
    EXPECT_EXIT(hang_up(true), testing::ExitedWithCode(255), "^menurun: terminal lost\n$");
    EXPECT_EXIT(hang_up(false), testing::ExitedWithCode(255), "^menurun: terminal lost\n$");
}

// exit() and the fatal signals put the terminal back before the process ends.
TEST_F(TerminalConsoleTest, EveryWayOutRestores) {
    struct termios before = pty.modes();
    struct Row { int how; const char* name; };
    const Row rows[] = {
        {0, "exit"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}, {SIGQUIT, "SIGQUIT"},
        {SIGABRT, "SIGABRT"}, {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"},
    };
    for (const Row& r : rows) {
        // The sanitizers catch the fault signals themselves; the console leaves those to them.
        if (sanitized && (r.how == SIGSEGV || r.how == SIGBUS || r.how == SIGFPE || r.how == SIGILL)) continue;
        SCOPED_TRACE(r.name);
        if (r.how == 0) {
            EXPECT_EXIT(start_and_end(pty.path.c_str(), 0), testing::ExitedWithCode(0), "");
        } else {
            EXPECT_EXIT(start_and_end(pty.path.c_str(), r.how), testing::KilledBySignal(r.how), "");
        }
        std::string out = pty.read_quiet();
        EXPECT_NE(out.find("\x1b[?1049h"), std::string::npos);
        EXPECT_NE(out.find("A"), std::string::npos);
        EXPECT_NE(out.find("\x1b[?1049l"), std::string::npos);
        EXPECT_TRUE(same_modes(pty.modes(), before));
    }
}

// A stop from outside leaves the screen in the start modes; continuing takes it again and
// draws it all. In an orphaned process group (a session leader's, as a login shell's) the
// kernel discards the stop, and no continue comes: the console takes the terminal again at
// once, raw, and draws it all. Either way a key then arrives at once, as in raw mode: no
// line to end first.
TEST_F(TerminalConsoleTest, StopFromOutside) {
    struct Row {
        const char* name;
        bool orphaned;
    };
    for (const Row& r : {Row{"stopped and continued", false}, Row{"in an orphaned group", true}}) {
        SCOPED_TRACE(r.name);
        struct termios before = pty.modes();
        pid_t child = fork();
        if (child == 0) {
            if (r.orphaned) {
                setsid();  // its parent is in another session: the group is orphaned
            } else {
                // A group of its own whose parent is in this session, so the stop is never
                // discarded as it is in an orphaned group, however the tests were started.
                setpgid(0, 0);
            }
            TerminalConsole con(pty.path.c_str());
            con.write_cells(0, 0, video_cell_of_word(0x0751), 1);
            for (KeyCode key; (key = con.key_read()) != 0x1071;) {
                if (key == 0x1372) con.write_cells(0, 1, video_cell_of_word(0x0752), 1);  // r: an R beside the Q
            }
            con.restore();
            _exit(0);
        }
        ASSERT_GT(child, 0);
        pty.read_until("Q");
        kill(child, SIGTSTP);
        int status = 0;
        std::string out;
        if (r.orphaned) {
            // The way out of the stop shows the cursor; the way on draws the screen again.
            out = pty.read_until("Q");
            EXPECT_NE(out.find("\x1b[?25h"), std::string::npos) << out;
        } else {
            ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
            EXPECT_TRUE(WIFSTOPPED(status));
            EXPECT_TRUE(same_modes(pty.modes(), before));
            pty.read_quiet();
            kill(child, SIGCONT);
            out = pty.read_until("Q");
        }
        EXPECT_NE(out.find("\x1b[?1049h"), std::string::npos) << out;
        EXPECT_NE(out.find("Q"), std::string::npos) << out;
        pty.type("r");
        out = pty.read_until("R");
        EXPECT_NE(out.find("R"), std::string::npos) << out;
        EXPECT_EQ(pty.modes().c_lflag & ICANON, 0u);
        pty.type("q\r");  // the line's end lets a console left in cooked mode go too
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_TRUE(same_modes(pty.modes(), before));
        pty.read_quiet();
    }
}
