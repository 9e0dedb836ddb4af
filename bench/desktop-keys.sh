#!/usr/bin/env bash
# desktop-keys.sh [BINARY]: the keys a desktop user presses, on the real
# program (default build/tornalux) under a private Xvfb, through the X server
# (xdotool). Each case starts the program anew, gives its window the focus,
# presses the keys one by one and prints after each whether it still runs:
#   Escape alone quits; Alt then Escape leaves the menu bar and keeps it
#   running; a menu opened by a click closes with Escape, the next Escape
#   leaves the bar, only the third quits.
# Last, Tab into the library of two songs and Down: the screenshot
# WORK/first-down.png shows the first row selected (KEEP=1 keeps WORK).
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HERE/desktop.sh"

need_pkgs xvfb xdotool imagemagick
BINARY=$(tornalux_program "${1:-}")

start_work "${TMPDIR:-/tmp}" desktop-keys
start_display
PIDS+=("$XVFB_PID")

mkdir -p "$WORK/music"
"$PY" -c 'import sys, wave
w = wave.open(sys.argv[1], "wb"); w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
w.writeframes(bytes(4 * 44100)); w.close()' "$WORK/music/song.wav"

running() { [ -r "/proc/$1/stat" ] && [ "$(awk '{print $3}' "/proc/$1/stat")" != Z ]; }

# run_case NAME [click X Y] KEY...: one start of the program and its keys.
case_number=0
run_case() {
    local name=$1 pid w key home
    shift
    case_number=$((case_number + 1))
    home="$WORK/home$case_number"
    one_song_db "$home/data" "$WORK/music/song.wav"
    # A second row, so that the first Down has a row to skip.
    "$PY" - "$home/data/Kelbrandt/Tornalux  - 1.0/Tornalux  - 1.0.sqlite" <<'PYEOF'
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
c.execute("INSERT INTO Music SELECT filename, path, format, 'Second', band, album, likes, genre,"
          " year, comment FROM Music")
c.commit()
PYEOF
    pid=$(start_tornalux "$BINARY" "$home")
    PIDS+=("$pid")
    w=$(main_window "$pid")
    sleep 0.5
    xdotool windowfocus --sync "$w"
    sleep 0.3
    printf '%-22s' "$name:"
    while [ $# -gt 0 ]; do
        if [ "$1" = click ]; then
            xdotool mousemove --window "$w" "$2" "$3" click 1
            printf ' click(%s,%s)' "$2" "$3"
            shift 3
        else
            key=$1
            shift
            xdotool key "$key"
            printf ' %s' "$key"
        fi
        sleep 0.6
        if running "$pid"; then printf ' -> running'; else printf ' -> ended'; break; fi
    done
    echo
    if [ "$name" = "first Down" ]; then
        import -window root "$WORK/first-down.png"
    fi
    running "$pid" && stop_pid "$pid" TERM
    return 0
}

run_case "Escape" Escape
run_case "Alt, Escape" alt Escape Escape
# "tools" stands on the menu bar at about (64, 8) of the window.
run_case "menu, Escape" click 64 8 Escape Escape Escape
run_case "first Down" Tab Tab Tab Tab Down
if [ -n "${KEEP:-}" ]; then log "screenshot: $WORK/first-down.png"; fi
