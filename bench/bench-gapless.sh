#!/usr/bin/env bash
# Gapless playback. Nine songs that are pieces of one continuous signal (WAV,
# MP3 by lame, Ogg Vorbis, WMA by ffmpeg; 44.1 and 48 kHz; mono and stereo)
# go onto the playlist of the real window by double-clicks on their library
# rows, in order; the first is started and the others follow by themselves.
# Then mpv --gapless-audio plays the same files. Both play into the null sink
# of a PulseAudio server of this run's own, whose monitor parec records;
# gapless/gapless.py finds every song in each recording and prints each
# join's gap, lost sound and jump and the total length against the songs'
# full decodes, with a PASS/FAIL per requirement.
#   bench/bench-gapless.sh BUILD_DIR
# RATE is the sink's and the recording's rate: 44100 by default, the rate the
# program opens its output at, so that the server passes its sound on as it
# is. BENCH_ROOT (/tmp/bench) holds the work folder; KEEP=1 keeps it: the
# songs, both recordings and a screenshot of the window while it plays.
# ROW_HEIGHT (13) is the list rows' height in pixels. Exits 0 whatever the
# verdicts, and non-zero only when the harness itself failed.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HERE/desktop.sh"
BUILD=$(cd "${1:?build folder}" && pwd)
BINARY=$BUILD/tornalux
[ -x "$BINARY" ] || die "no tornalux program in $BUILD"
RATE=${RATE:-44100}
ROOT=${BENCH_ROOT:-/tmp/bench}
ROW_HEIGHT=${ROW_HEIGHT:-13}
GAPLESS=$HERE/gapless/gapless.py

need_pkgs xvfb xdotool imagemagick python3 python3-numpy mpv ffmpeg lame pulseaudio pulseaudio-utils
mkdir -p "$ROOT"
start_work "$ROOT" gapless

"$PY" "$GAPLESS" --self-test >"$WORK/self-test.txt" ||
    die "the analysis fails its own test (see $WORK/self-test.txt)"
# How long the songs last back to back, and time to spare for the start and
# for gaps of well over 100 ms at every join.
PLAY_SECONDS=$(("$("$PY" "$GAPLESS" songs "$WORK/songs")" + 5))
mapfile -t SONGS < <(cut -f1 "$WORK/songs.manifest.tsv")

start_null_sink "$WORK" "$RATE"
PIDS+=("$PULSE_PID")

# record FILE: parec records the sink's monitor into FILE until record_stop.
record() {
    parec --device=out.monitor --format=s16le --rate="$RATE" --channels=2 --raw \
        --latency-msec=5 >"$1" 2>"$1.log" &
    RECORDER=$!
    PIDS+=("$RECORDER")
    # The sink's clock runs whether anything plays or not: once a fifth of a
    # second has come in, the recording is under way.
    local i
    for i in $(seq 1 100); do
        [ "$(stat -c %s "$1")" -ge $((RATE * 4 / 5)) ] && return 0
        sleep 0.05
    done
    die "parec recorded nothing (see $1.log)"
}
record_stop() {
    stop_pid "$RECORDER" TERM
}

# row_shows_text X Y: whether the window's row around X,Y (window coordinates)
# has any text drawn on it, from the private display.
row_shows_text() {
    local mean
    mean=$(import -window root -crop "80x6+$((WX + $1))+$((WY + $2 - 3))" -colorspace gray \
        -format '%[fx:mean]' info: 2>/dev/null)
    awk -v m="$mean" 'BEGIN { exit !(m < 0.98) }'
}

echo "-- gapless: ${#SONGS[@]} songs back to back, recorded from a null sink at $RATE Hz"

# Tornalux: the songs onto the playlist, the first one started as a user
# starts it, and the playlist left to go on by itself to the end.
start_display
PIDS+=("$XVFB_PID")
library_db "$WORK/tornalux/data" "$WORK/songs"
TORNALUX=$(TORNALUX_AUDIO=pulseaudio start_tornalux "$BINARY" "$WORK/tornalux")
PIDS+=("$TORNALUX")
WINDOW=$(main_window "$TORNALUX")
eval "$(xdotool getwindowgeometry --shell "$WINDOW" | sed 's/^/W/')"
for i in "${!SONGS[@]}"; do
    xdotool mousemove --window "$WINDOW" 130 $((123 + i * ROW_HEIGHT)) click --repeat 2 --delay 80 1
    sleep 0.3
done
sleep 0.5
if ! row_shows_text 465 $((123 + (${#SONGS[@]} - 1) * ROW_HEIGHT)) ||
    row_shows_text 465 $((123 + ${#SONGS[@]} * ROW_HEIGHT)); then
    die "the playlist does not show ${#SONGS[@]} rows (is ROW_HEIGHT=$ROW_HEIGHT right?)"
fi
record "$WORK/rec-tornalux.raw"
xdotool mousemove --window "$WINDOW" 520 123 click 1
sleep 0.3
xdotool mousemove --window "$WINDOW" 395 463 click 1
xdotool mousemove --window "$WINDOW" 870 530  # out of the way: no hover effects
sleep $((PLAY_SECONDS / 2))
import -window root "$WORK/tornalux-playing.png"
sleep $((PLAY_SECONDS - PLAY_SECONDS / 2))
record_stop
stop_pid "$TORNALUX" TERM

# mpv: the same files, gapless, into the same sink.
record "$WORK/rec-mpv.raw"
timeout 120 mpv --no-config --really-quiet --no-video --gapless-audio=yes --ao=pulse \
    "${SONGS[@]/#/$WORK/songs/}" || die "mpv failed"
sleep 0.5
record_stop

"$PY" "$GAPLESS" analyse "$WORK/songs" "$RATE" "Tornalux=$WORK/rec-tornalux.raw" "mpv=$WORK/rec-mpv.raw" ||
    die "the recordings could not be analysed"
[ -n "${KEEP:-}" ] && echo "screenshot while playing: $WORK/tornalux-playing.png"
exit 0
