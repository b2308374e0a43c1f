// The signals of a terminal session and of the commands run in it. The terminal is put
// back on a fatal signal and on a stop, and taken again on a continue and after a stop that
// did not happen; resizes and continues are noted for the console; a fatal signal that ends
// the process while a command runs is sent on to the command's process group first. What
// the handlers reach lives here, where they can reach it without the console object: they
// only write fixed sequences, set the terminal's modes and send signals.
#pragma once
#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include <cstddef>

struct TerminalSignals {
    volatile sig_atomic_t active;      // the terminal is taken: raw modes, alternate screen
    volatile sig_atomic_t in_command;  // a command runs: the terminal is in its start modes
    volatile sig_atomic_t resized;
    volatile sig_atomic_t continued;
    volatile sig_atomic_t shape_sent;  // a cursor shape was set: the way out resets it
    const char* shape_reset;           // the sequence that does it
    int fd;
    int wake[2];  // the handlers write a byte here to cut a wait for keys short
    struct termios saved;
    struct termios raw;
};

extern TerminalSignals signals_state;

inline constexpr char RESET_COLOURS[] = "\x1b[0m";
inline constexpr char SHOW_CURSOR[] = "\x1b[?25h";
inline constexpr char LEAVE_SCREEN[] = "\x1b[?1049l";

// Writes all n bytes, as far as the terminal takes them; safe in a signal handler.
void write_fully(int fd, const char* data, std::size_t n);
void write_text(int fd, const char* text);

// Puts the terminal back from a signal handler or the way out: only fixed sequences and the
// saved modes. With at_exit the main screen comes back; otherwise the alternate screen
// stays, as while a command runs. A handler sets the modes at once rather than wait for
// the output to drain, which a stalled line would never do.
void leave_terminal(bool at_exit, int when = TCSADRAIN);

// The terminal's handlers, for the time the terminal is taken: the fatal signals that
// whoever started the process left at their default action put the terminal back and then
// take their normal course; SIGTSTP, SIGCONT and SIGWINCH as said above; SIGPIPE ignored.
void install_terminal_handlers();
void remove_terminal_handlers();

// Empties the wake-up pipe; the flags the handlers set stay for the console to act on.
void drain_wake_pipe();

// For the time a command runs in the process group `group`, which holds the foreground of
// the terminal (-1: of none): a fatal signal that ends this process is sent on to the
// group first (with a continue, so that a stopped group takes it), and the foreground
// comes back to this process's group; also where the terminal's handlers are not
// installed. Ended by command_signals_end.
void command_signals_begin(pid_t group, int terminal);
void command_signals_end();
