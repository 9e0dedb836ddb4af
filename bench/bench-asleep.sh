#!/usr/bin/env bash
# Wake-ups of every thread of the whole program in the three states where
# nothing on screen moves: idle (a song on the playlist, nothing playing),
# behind a message box (Play pressed with an empty playlist), and paused
# for PAUSE_WAIT seconds. Each runs on a private Xvfb and a private
# PulseAudio null sink, and counts each thread's voluntary and involuntary
# context switches (/proc/PID/task/*/status) over SECONDS.
#   bench/bench-asleep.sh BINARY [SECONDS]     (default 20; BINARY may be a build folder)
# PAUSE_WAIT (default 6) and BENCH_ROOT (/tmp/bench) can be set.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HERE/desktop.sh"
BINARY=$(tornalux_program "${1:?tornalux binary or build folder}")
SECONDS_RUN=${2:-20}
PAUSE_WAIT=${PAUSE_WAIT:-6}
ROOT=${BENCH_ROOT:-/tmp/bench}
need_pkgs xvfb xdotool python3 pulseaudio ffmpeg
mkdir -p "$ROOT"
start_work "$ROOT" asleep

SONG="$WORK/song.mp3"
ffmpeg -v error -y -f lavfi -i sine=frequency=440:sample_rate=44100 -t 120 -ac 2 \
    -c:a libmp3lame -b:a 128k "$SONG"

# Client coordinates of the window (menu bar included) as a user clicks them.
PLAY=(395 463) PAUSE=(745 463)

# wakeups PID: each thread's switches per second over SECONDS_RUN, then the sum.
wakeups() {
    local pid=$1 before after tid a b total=0
    before=$(thread_figures "$pid")
    sleep "$SECONDS_RUN"
    after=$(thread_figures "$pid")
    while read -r tid a b; do
        printf '    %-18s %6.1f/s\n' "$(cat /proc/"$pid"/task/"$tid"/comm 2>/dev/null || echo gone)" \
            "$(echo "($b - $a) / $SECONDS_RUN" | bc -l)"
        total=$((total + b - a))
    done < <(join <(echo "$before" | awk '{print $1, $3}' | sort) <(echo "$after" | awk '{print $1, $3}' | sort))
    printf '    all threads        %6.1f/s\n' "$(echo "$total / $SECONDS_RUN" | bc -l)"
}

# scene NAME: a fresh program with one song in its library, driven to NAME.
scene() {
    local name=$1 home="$WORK/$1" pid w
    start_display
    PIDS+=("$XVFB_PID")
    start_null_sink "$home" 44100
    PIDS+=("$PULSE_PID")
    one_song_db "$home/data" "$SONG"
    pid=$(TORNALUX_AUDIO=pulseaudio start_tornalux "$BINARY" "$home")
    PIDS+=("$pid")
    w=$(main_window "$pid")
    case $name in
        idle)
            xdotool mousemove --window "$w" 130 123 click --repeat 2 --delay 80 1
            sleep 2 ;;
        box)
            xdotool mousemove --window "$w" "${PLAY[@]}" click 1
            sleep 2 ;;
        paused)
            play_first_song "$w"
            sleep 2
            xdotool mousemove --window "$w" "${PAUSE[@]}" click 1
            xdotool mousemove --window "$w" 870 530
            sleep "$PAUSE_WAIT" ;;
    esac
    echo "  $name (load $(cut -d' ' -f1-3 /proc/loadavg)):"
    wakeups "$pid"
    stop_pid "$pid" TERM
}

echo "wake-ups per thread over $SECONDS_RUN s, $BINARY"
for s in idle box paused; do scene "$s"; done
