#!/bin/sh
# The desktop game on a virtual display: the whole process from its start to
# its first presented frame, and the frame cap on the idle first menu. Prints
# both figures; fails on a launch over a generous 3 s or a menu drawn faster
# than the cap allows. Run inside xvfb-run, so that the display is up before
# the clock starts.
#   launch_and_cap.sh GAME DATA-FOLDER
set -eu
game=$1
data=$2
rm -rf "$data"
mkdir -p "$data"
export XDG_DATA_HOME="$data"
export LIBGL_ALWAYS_SOFTWARE=1
# In sanitizer builds the GL driver keeps allocations to the end and unloads
# before the leak report, as in the screenshot runs; memory errors still count.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
log="$data/run.log"

start=$(date +%s%6N)
"$game" --size 320x180 --quit-after 3 --verbose 2>"$log" >/dev/null
# The children's user and system time, as this shell counts them (not a subshell's).
times >"$data/times"
cpu=$(tail -n 1 "$data/times")

first=$(sed -n 's/.*desktop: first frame presented at \([0-9]*\) us since the epoch.*/\1/p' "$log")
rate=$(sed -n 's/.*desktop: [0-9]* frames in [0-9.]* s (\([0-9.]*\) a second).*/\1/p' "$log")
if [ -z "$first" ] || [ -z "$rate" ]; then
    echo "the game did not report its first frame and its frame rate:"
    cat "$log"
    exit 1
fi
launch_ms=$(( (first - start) / 1000 ))
echo "launch: ${launch_ms} ms from the process start to its first presented frame"
echo "idle first menu: ${rate} frames a second; CPU time (user, system): ${cpu}"
status=0
if [ "$launch_ms" -gt 3000 ]; then
    echo "the first frame took over 3 s"
    status=1
fi
# 60 a second and a little for the clock's grain.
if ! awk -v r="$rate" 'BEGIN { exit !(r <= 66) }'; then
    echo "the idle menu drew ${rate} frames a second, over the cap of 60"
    status=1
fi
exit $status
