#!/usr/bin/env bash
# CPU of the 100-per-second tick, measured by the operating system (user+sys
# of each process tree, from the shell's `times`), on a private Xvfb with
# silent SDL audio:
#   1. the whole program, idle with an empty library and playlist;
#   2. playing_tick_bench: a 128 kbps MP3 playing through the real engine
#      output with the tick, the texts, the position bar and both meters;
#   3. mpv --no-video --ao=null on the same file, for comparison.
# Usage: bench/bench-tick.sh <build folder> [seconds, default 60]
set -euo pipefail
BUILD=$(cd "${1:?build folder}" && pwd)
SECONDS_RUN=${2:-60}
WORK=$(mktemp -d)
XVFB_PID=
cleanup() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# A private display; the first free number from 90 on.
for display in $(seq 90 120); do
  [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] || break
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
sleep 1
export DISPLAY=":$display" SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb
export XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Music-like test signal: two tones whose loudness swells and falls, so the
# meters keep moving; long enough to play through the whole run.
SONG="$WORK/song.mp3"
ffmpeg -loglevel error -f lavfi \
  -i "aevalsrc=0.7*sin(2*PI*440*t)*abs(sin(2*PI*0.7*t))|0.7*sin(2*PI*330*t)*abs(sin(2*PI*0.45*t)):s=44100:d=$((SECONDS_RUN + 40))" \
  -c:a libmp3lame -b:a 128k "$SONG"

WARM=5
TICKS=$(getconf CLK_TCK)

# user+sys seconds of a process (all its threads) so far, from /proc.
cpu_now() { awk -v hz="$TICKS" '{ printf "%.2f\n", ($14 + $15) / hz }' "/proc/$1/stat"; }

# Runs the command for WARM + SECONDS_RUN seconds and prints two figures:
# user+sys over the SECONDS_RUN seconds after the warm-up (start-up left
# out), and user+sys of the whole run with start-up, from the shell's `times`.
measure() {
  bash -c '"$@" >"'"$WORK"'/out.txt" 2>&1 & pid=$!
    sleep '"$WARM"'; a=$(awk -v hz='"$TICKS"' "{ print (\$14 + \$15) / hz }" /proc/$pid/stat)
    sleep '"$SECONDS_RUN"'; b=$(awk -v hz='"$TICKS"' "{ print (\$14 + \$15) / hz }" /proc/$pid/stat)
    kill -TERM $pid 2>/dev/null; wait $pid
    echo "$a $b"; times' _ "$@" | awk 'NR == 1 { steady = $2 - $1 } END {
      split($1, u, "m"); split($2, s, "m");
      printf "%.2f %.2f\n", steady, u[1] * 60 + u[2] + s[1] * 60 + s[2] }'
}

percent() { awk -v cpu="$1" -v t="$2" 'BEGIN { printf "%.2f", 100 * cpu / t }'; }

report() {  # label, "steady total"
  local steady=${2% *} total=${2#* }
  echo "$1: steady ${SECONDS_RUN} s: ${steady} s user+sys = $(percent "$steady" "$SECONDS_RUN")% of one core;" \
    "whole run with start-up ($((WARM + SECONDS_RUN)) s): ${total} s = $(percent "$total" $((WARM + SECONDS_RUN)))%"
}

echo "tick benchmark: ${SECONDS_RUN} s per run, DISPLAY=$DISPLAY, SDL_AUDIODRIVER=$SDL_AUDIODRIVER"

RUN_FOR=$((WARM + SECONDS_RUN + 3))  # ended by the TERM after the window
idle=$(measure "$BUILD/tornalux")
report "tornalux idle, empty playlist (goal < 1%)" "$idle"

playing=$(measure "$BUILD/bench/playing_tick_bench" "$SONG" "$RUN_FOR")
report "playing_tick_bench, 128 kbps MP3 (goal < 3%)" "$playing"
sed 's/^/    /' "$WORK/out.txt"

if command -v mpv >/dev/null; then
  mpv_cpu=$(measure mpv --no-config --really-quiet --no-video --ao=null --end="$RUN_FOR" "$SONG")
  report "mpv --no-video --ao=null, same file" "$mpv_cpu"
  awk -v a="${playing% *}" -v b="${mpv_cpu% *}" 'BEGIN { if (b > 0) printf "ratio playing_tick_bench/mpv (steady): %.2f\n", a / b; else print "ratio: mpv used no measurable CPU" }'
else
  echo "mpv not installed: no comparison (apt-get install mpv)"
fi
