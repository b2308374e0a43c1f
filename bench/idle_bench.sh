#!/usr/bin/env bash
# The CPU that menurun uses while a menu waits for a key: menurun runs in a tmux pane of
# 80 x 25 for 3 seconds without input; prints its CPU time as a share of one core.
# Usage: idle_bench.sh MENURUN
menurun=$1
command -v tmux >/dev/null 2>&1 || { echo "idle bench: tmux is not installed"; exit 0; }
work=$(mktemp -d "${TMPDIR:-/tmp}/menurun-idle.XXXXXX")
socket="menurun-bench-$$"
trap 'tmux -L "$socket" kill-server >/dev/null 2>&1; sleep 0.2; rm -rf "$work"' EXIT
cat > "$work/idle.dat" <<'DATA'
menu main at 4,18 dims 8,44 name " idle "
item "&First" return 1
item "&Second" return 2
display user using "User %s"
DATA

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -s bench -c "$work" \
  "sh -c 'echo \$\$ > pid.txt; exec \"\$0\" -f idle.dat' '$menurun'"
for _ in $(seq 1 100); do [ -s "$work/pid.txt" ] && break; sleep 0.05; done
pid=$(cat "$work/pid.txt" 2>/dev/null)
[ -n "$pid" ] || { echo "idle bench: menurun did not start"; exit 1; }
sleep 0.5  # past the first drawing

# CPU time of the process in clock ticks (user and system), from /proc where there is one.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }
ticks_per_second=$(getconf CLK_TCK)
before=$(cpu_ticks "$pid")
start=$(date +%s.%N)
sleep 3
after=$(cpu_ticks "$pid")
end=$(date +%s.%N)
if [ -z "$before" ] || [ -z "$after" ]; then
  echo "idle bench: no /proc/$pid/stat here"
  exit 0
fi
awk -v b="$before" -v a="$after" -v hz="$ticks_per_second" -v s="$start" -v e="$end" 'BEGIN {
  seconds = e - s
  printf "idle menu for %.2f s: %.3f s of CPU, %.2f%% of one core\n", seconds, (a - b) / hz, 100 * (a - b) / hz / seconds
}'
