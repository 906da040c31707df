#!/bin/sh
# The program started with a project on its command line, on an X display, until
# its window's caption names the project (the open has read the file and the window
# shows the survey): the whole process as the user waits for it. Prints each run's
# seconds and their median.
#
#   tools/time_start_with_project.sh build/src/app/tarvprotocol PROJECT.qkp [RUNS]
#
# Runs on $DISPLAY when it is set, else on an Xvfb display of its own; needs
# xwininfo (x11-utils).
set -eu
program=$1
project=$2
runs=${3:-5}
name=$(basename "$project")
scratch=$(mktemp -d)
xvfb=""
display=${DISPLAY:-}
if [ -z "$display" ]; then
  display=:$((90 + $$ % 100))
  Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 2
fi
trap '[ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$scratch"' EXIT
times=""
for run in $(seq 0 "$runs"); do
  start=$(date +%s.%N)
  DISPLAY=$display XDG_DATA_HOME=$scratch XDG_CONFIG_HOME=$scratch "$program" "$project" >/dev/null 2>&1 &
  pid=$!
  until DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -qF -- "$name"; do
    sleep 0.01
    if [ "$(echo "$(date +%s.%N) - $start > 60" | bc)" = 1 ]; then
      echo "no window named $name after 60 s" >&2
      kill $pid
      exit 1
    fi
  done
  end=$(date +%s.%N)
  kill $pid
  wait $pid 2>/dev/null || true
  seconds=$(echo "$end - $start" | bc)
  # The first run warms the caches.
  [ "$run" -gt 0 ] && times="$times $seconds" && echo "run $run: $seconds s"
done
echo "$times" | tr ' ' '\n' | grep . | sort -n | awk '{a[NR]=$1} END {printf "median %.3f s of %d runs (goal <= 1 s)\n", a[int((NR+1)/2)], NR}'
