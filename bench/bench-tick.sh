#!/usr/bin/env bash
# CPU of the 100-per-second tick, measured by the operating system (user+sys
# of each process tree, from the shell's `times`), on a private Xvfb with
# silent SDL audio:
#   1. the whole program, idle with an empty library and playlist;
#   2. playing_tick_bench: a 128 kbps MP3 playing through the real engine
#      output with the tick, the texts, the position bar and both meters;
#   3. the whole program playing that MP3, driven by xdotool;
#   4. mpv --no-video --ao=null on the same file, for comparison;
# and first, tick_bench: the cost of one tick call; after the idle run,
# empty_tick_bench: what a window with a 10 ms timer costs by itself.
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
export XDG_DATA_HOME="$WORK/data" XDG_CACHE_HOME="$WORK/cache" XDG_RUNTIME_DIR="$WORK/run"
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

# The tick alone, per call, on widgets that are not shown.
ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=600" -ac 2 -ar 44100 \
  -c:a pcm_s16le "$WORK/long.wav"
QT_QPA_PLATFORM=offscreen "$BUILD/bench/tick_bench" "$WORK/long.wav" 2>&1 | grep -E "^(Benchmark|BM_|-)"

echo "tick benchmark: ${SECONDS_RUN} s per run, DISPLAY=$DISPLAY, SDL_AUDIODRIVER=$SDL_AUDIODRIVER"

RUN_FOR=$((WARM + SECONDS_RUN + 3))  # ended by the TERM after the window
idle=$(measure "$BUILD/tornalux")
report "tornalux idle, empty playlist (goal < 1%)" "$idle"

# The floor: a window and a 10 ms timer doing nothing, without and with an
# SDL device playing silence (as the engine's output keeps one open).
floor=$(measure "$BUILD/bench/empty_tick_bench" "$RUN_FOR")
report "floor: empty window + 10 ms timer" "$floor"
floor_audio=$(measure "$BUILD/bench/empty_tick_bench" "$RUN_FOR" audio)
report "floor: the same + SDL dummy device" "$floor_audio"

playing=$(measure "$BUILD/bench/playing_tick_bench" "$SONG" "$RUN_FOR")
report "playing_tick_bench, 128 kbps MP3 (goal < 3%)" "$playing"
sed 's/^/    /' "$WORK/out.txt"

meterless=$(measure "$BUILD/bench/playing_tick_bench" "$SONG" "$RUN_FOR" nometers)
report "playing_tick_bench without the level meters" "$meterless"

# The whole program playing the same file: a library holding the song is
# written beforehand, then xdotool double-clicks its row onto the playlist,
# selects the playlist row and presses Play, at the window's fixed layout.
if command -v xdotool >/dev/null && command -v sqlite3 >/dev/null; then
  export XDG_DATA_HOME="$WORK/data-playing"
  folder="$XDG_DATA_HOME/Kelbrandt/Tornalux  - 1.0"
  mkdir -p "$folder"
  sqlite3 "$folder/Tornalux  - 1.0.sqlite" \
    "CREATE TABLE Music (filename CHAR(255),path CHAR(255),format CHAR(10),song CHAR(255),band CHAR(255),album CHAR(255),likes INT,genre INT,year INT,comment CHAR(255));
     INSERT INTO Music VALUES ('song.mp3','$WORK/','mp3','Bench','Band','Album',0,0,2024,'');"
  "$BUILD/tornalux" >"$WORK/whole.txt" 2>&1 &
  pid=$!
  sleep 4  # the splash, then the main window (both carry the title)
  window=$(timeout 30 xdotool search --sync --onlyvisible --name "Tornalux  - 1.0 X86" | tail -1)
  xdotool mousemove --window "$window" 130 123 click --repeat 2 --delay 80 1
  sleep 1
  xdotool mousemove --window "$window" 520 123 click 1
  sleep 0.5
  xdotool mousemove --window "$window" 395 463 click 1
  sleep "$WARM"
  a=$(cpu_now "$pid")
  sleep "$SECONDS_RUN"
  b=$(cpu_now "$pid")
  # Proof that it played: the left meter's lower end is coloured, not white.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root "$WORK/shot.png" 2>/dev/null || true
  pixel=$(convert "$WORK/shot.png" -crop "1x1+$((X + 12))+$((Y + 390))" +repage txt:- 2>/dev/null | tail -1 | awk '{ print $3 }')
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" || true
  whole=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", b - a }')
  echo "tornalux playing the MP3 (goal < 3%): steady ${SECONDS_RUN} s: ${whole} s user+sys = $(percent "$whole" "$SECONDS_RUN")% of one core (left meter pixel at the end: ${pixel:-unknown}, white means it did not play)"
else
  echo "xdotool or sqlite3 missing: the whole program was not measured playing"
fi

if command -v mpv >/dev/null; then
  mpv_cpu=$(measure mpv --no-config --really-quiet --no-video --ao=null --end="$RUN_FOR" "$SONG")
  report "mpv --no-video --ao=null, same file" "$mpv_cpu"
  awk -v a="${playing% *}" -v w="${whole:-0}" -v b="${mpv_cpu% *}" 'BEGIN {
    if (b <= 0) { print "ratio: mpv used no measurable CPU"; exit }
    printf "ratio playing_tick_bench/mpv (steady): %.2f\n", a / b
    if (w > 0) printf "ratio tornalux playing/mpv (steady): %.2f\n", w / b }'
else
  echo "mpv not installed: no comparison (apt-get install mpv)"
fi
