#!/usr/bin/env bash
# What menurun costs while it waits for a key: it runs in a tmux pane of 80 x 25 without
# input, once on a menu and once on a getstring field, and for each the CPU time (clock
# ticks of user and system time) and the wake-ups (context switches, voluntary and not)
# over the idle time are printed. Waiting costs nothing when both are 0.
# Usage: idle_bench.sh MENURUN [SECONDS]   (10 seconds when not given)
menurun=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
seconds=${2:-10}
command -v tmux >/dev/null 2>&1 || { echo "idle bench: tmux is not installed"; exit 0; }
[ -r /proc/self/stat ] || { echo "idle bench: no /proc here"; exit 0; }
work=$(mktemp -d "${TMPDIR:-/tmp}/menurun-idle.XXXXXX")
socket="menurun-bench-$$"
trap 'tmux -L "$socket" kill-server >/dev/null 2>&1; rm -rf "$work"' EXIT
cat > "$work/idle.dat" <<'DATA'
menu main at 4,18 dims 8,44 name " idle "
item "&First" return 1
item "&Second" return 2
display user using "User %s"
menu field
item "Field" script ask
script ask
getstring answer length 30
return 1
DATA

# CPU ticks (user + system) of the process, from /proc/PID/stat.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }
# Context switches of the process so far, voluntary and not.
wakeups() { awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { n += $2 } END { print n }' "/proc/$1/status" 2>/dev/null; }
# Waits until the pane shows the text (5 s at most).
wait_screen() {
  for _ in $(seq 1 100); do
    tmux -L "$socket" capture-pane -p -t bench 2>/dev/null | grep -q -- "$1" && return 0
    sleep 0.05
  done
  return 1
}

# Measures one idle run: LABEL SECTION TEXT-SHOWN-WHEN-READY.
measure() {
  rm -f "$work/pid.txt"
  tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -s bench -c "$work" \
    "sh -c 'echo \$\$ > pid.txt; exec \"\$0\" -f idle.dat $2' '$menurun'"
  tmux -L "$socket" set-option -g status off >/dev/null
  for _ in $(seq 1 100); do [ -s "$work/pid.txt" ] && break; sleep 0.05; done
  pid=$(cat "$work/pid.txt" 2>/dev/null)
  if [ -z "$pid" ] || ! wait_screen "$3"; then
    echo "idle bench: $1: menurun did not start"
    tmux -L "$socket" kill-server >/dev/null 2>&1
    return 1
  fi
  sleep 0.5  # past the first drawing and the pane's own start
  local ticks0 wake0 ticks1 wake1 start end
  ticks0=$(cpu_ticks "$pid")
  wake0=$(wakeups "$pid")
  start=$(date +%s.%N)
  sleep "$seconds"
  ticks1=$(cpu_ticks "$pid")
  wake1=$(wakeups "$pid")
  end=$(date +%s.%N)
  tmux -L "$socket" kill-server >/dev/null 2>&1
  awk -v label="$1" -v t0="$ticks0" -v t1="$ticks1" -v w0="$wake0" -v w1="$wake1" \
      -v s="$start" -v e="$end" 'BEGIN {
    printf "idle %-15s %5.2f s: %d CPU ticks, %d wake-ups\n", label, e - s, t1 - t0, w1 - w0
  }'
}

echo "idle bench: $(getconf CLK_TCK) ticks a second"
measure "menu" "" " idle "
measure "getstring field" "field" "Field"
