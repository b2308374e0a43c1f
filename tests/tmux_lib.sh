# Shared parts of the terminal tests: a tmux server of its own with one 80 x 25 pane
# running a plain shell in a UTF-8 locale, and ways to wait for and read what it shows.
# Sourced by the tests; they exit 77 (skipped) when tmux is not installed.

command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/menurun-term.XXXXXX")
socket="menurun-test-$$"
failures=0

t() { tmux -L "$socket" "$@"; }

cleanup() {
  t kill-server >/dev/null 2>&1
  sleep 0.2  # the pane's processes end with the server
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Starts the pane's shell in $work with a known prompt and no history or rc files.
start_shell() {
  t -f /dev/null new-session -d -x 80 -y 25 -s test -c "$work" \
    "env -i PATH='$PATH' HOME='$work' TERM=xterm-256color LANG=C.UTF-8 PS1='shell> ' bash --norc --noprofile"
  t set-option -g status off >/dev/null
  wait_for '^shell>' || { echo "the shell did not start"; exit 1; }
}

screen() { t capture-pane -p -t test; }
screen_colours() { t capture-pane -p -e -t test; }

# Runs the command every 50 ms until it succeeds (5 s at most); fails when it never did.
wait_until() {
  local i
  for i in $(seq 1 100); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

shows() { screen | grep -Eq -- "$1"; }
shows_colours() { screen_colours | grep -q -- "$1"; }
hides() { ! shows "$1"; }
# Whether a process of the pane's session (its shell and everything started in it, also
# what lost its parent since) runs with exactly this command line.
runs() {
  local session
  session=$(t display-message -p -t test '#{pane_pid}') || return 1
  ps -eo sid=,args= | awk -v s="$session" '$1 == s { sub(/^ *[0-9]+ /, ""); print }' | grep -qxF -- "$1"
}

# Waits until the pane shows text matching the extended regular expression.
wait_for() { wait_until shows "$1"; }
# Waits until the pane's text with its colours (SGR sequences) matches the basic regular
# expression.
wait_colours() { wait_until shows_colours "$1"; }
# Waits until a process runs whose command line is exactly the text.
wait_process() { wait_until runs "$1"; }
# Waits until the pane no longer shows it.
wait_gone() { wait_until hides "$1"; }
# Waits until a file exists and is not empty.
wait_file() { wait_until test -s "$1"; }

# Types a command line into the shell.
type_line() { t send-keys -t test -l -- "$1"; t send-keys -t test Enter; }
keys() { t send-keys -t test "$@"; }

# Runs the program on the data file from the shell, after the commands given (clear without
# them), the shell showing STATUS= and its status after it; the program's process number in
# $pid once it runs.
start_recorded() {  # program, data file[, commands before it]
  rm -f "$work/pid.txt"
  type_line "${3:-clear}; sh -c 'echo \$\$ > pid.txt; exec \"\$0\" -f $2' '$1'; echo STATUS=\$?"
  wait_file "$work/pid.txt"
  pid=$(cat "$work/pid.txt")
}

# The shell's terminal modes, written by the shell itself into the file.
save_modes() {
  rm -f "$work/$1"
  type_line "stty -a > $1"
  wait_file "$work/$1" || fail "no stty output in $1"
}

finish() {
  if [ "$failures" -gt 0 ]; then
    echo "--- the pane at the end:"
    screen
    exit 1
  fi
  echo "all passed"
  exit 0
}
