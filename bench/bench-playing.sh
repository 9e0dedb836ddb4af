#!/usr/bin/env bash
# Playing figures: the whole program playing a 128 kbps MP3, started as a
# user starts it (double-click the library row, click the playlist row,
# press Play), its private Xvfb's share counted with it, beside
# mpv --no-video --ao=null playing the same file, all measured over the same
# SECONDS: share of one core and wake-ups per second of all threads.
#   bench/bench-playing.sh BUILD_DIR [SECONDS]      (default 30)
# TORNALUX_BEFORE (another tornalux binary, for instance main's) is measured
# in the same run when set; BENCH_ROOT (/tmp/bench) holds the work folder.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HERE/desktop.sh"
BUILD=$(cd "${1:?build folder}" && pwd)
SECONDS_RUN=${2:-30}
ROOT=${BENCH_ROOT:-/tmp/bench}
WARM=${WARM:-5}

need_pkgs xvfb xdotool python3 mpv ffmpeg imagemagick
mkdir -p "$ROOT"
WORK=$(mktemp -d "$ROOT/playing.XXXXXX")
PIDS=()
cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do stop_pid "$pid" TERM; done
    rm -rf "$WORK"
}
trap cleanup EXIT

# Music-like: two tones whose loudness swells and falls, so the meters keep
# moving; long enough to play through the warm-up and the whole run.
SONG="$WORK/song.mp3"
ffmpeg -nostdin -loglevel error -f lavfi \
    -i "aevalsrc=0.7*sin(2*PI*440*t)*abs(sin(2*PI*0.7*t))|0.7*sin(2*PI*330*t)*abs(sin(2*PI*0.45*t)):s=44100:d=$((SECONDS_RUN + WARM + 30))" \
    -c:a libmp3lame -b:a 128k "$SONG"

SUBJECTS=()
WINDOWS=()

tornalux_subject() {  # label binary
    local label=$1 binary=$2 home="$WORK/$1" pid window
    start_display
    PIDS+=("$XVFB_PID")
    one_song_db "$home/data" "$SONG"
    pid=$(start_tornalux "$binary" "$home")
    PIDS+=("$pid")
    window=$(main_window "$pid")
    play_first_song "$window"
    SUBJECTS+=("$label=$pid" "$label + Xvfb=$pid $XVFB_PID")
    WINDOWS+=("$DISPLAY $window $label")
}

tornalux_subject tornalux "$BUILD/tornalux"
[ -n "${TORNALUX_BEFORE:-}" ] && tornalux_subject "tornalux (before)" "$TORNALUX_BEFORE"
mpv --no-config --really-quiet --no-video --ao=null "$SONG" &
PIDS+=("$!")
SUBJECTS+=("mpv, no video, null output=$!")
sleep "$WARM"

echo "-- playing a 128 kbps MP3, over $SECONDS_RUN s"
measure "$SECONDS_RUN" "${SUBJECTS[@]}"

# Proof that each Tornalux played: its left meter's lower end is coloured.
for entry in "${WINDOWS[@]}"; do
    read -r display window label <<<"$entry"
    eval "$(DISPLAY=$display xdotool getwindowgeometry --shell "$window")"
    pixel=$(DISPLAY=$display import -window root -crop "1x1+$((X + 12))+$((Y + 390))" txt:- 2>/dev/null |
        tail -1 | awk '{ print $3 }')
    echo "  $label: left meter pixel ${pixel:-unknown} (white would mean it did not play)"
done
