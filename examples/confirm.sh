#!/bin/sh
# Asks a yes/no question with menurun and branches on the answer: the exit status is 1 for
# yes, 2 for no and 0 for Esc (255 when the run failed, for instance without a terminal).
# MENURUN names the program to run (menurun when it is not set), so that a test can run
# the question in the simulator.
here=$(dirname "$0")
QUESTION=${1:-"Delete the backups older than a month?"}
export QUESTION
${MENURUN:-menurun} -f "$here/confirm.dat"
case $? in
  1) echo "yes: deleting the old backups" ;;
  2) echo "no: the backups stay" ;;
  0) echo "put aside: asking again tomorrow" ;;
  *) echo "no answer: menurun could not run" >&2; exit 1 ;;
esac
