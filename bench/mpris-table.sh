#!/usr/bin/env bash
# The desktop's player commands against the real program: Tornalux on a
# private Xvfb and a private session bus, with three songs in its library,
# driven by playerctl through every command in four states (empty playlist,
# songs but no row selected, playing, paused). Each row prints what the
# desktop sees afterwards (status, title, position, volume, the Can*
# properties) and the message boxes the command opened; boxes are printed by
# the program instead of shown, so the boxes column must stay empty. Two
# window-button rows at the end show that the window's own buttons still
# refuse with their boxes.
#   bench/mpris-table.sh BUILD_DIR
# BENCH_ROOT (/tmp/bench), KEEP (keep the work folder) and SHOT (a PNG file
# for a screenshot of the window with the playlist filled) can be set.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HERE/desktop.sh"
BUILD=$(cd "${1:?build folder}" && pwd)
ROOT=${BENCH_ROOT:-/tmp/bench}

need_pkgs xvfb xdotool playerctl dbus python3
# A bus of the run's own: playerctl then finds only this Tornalux.
if [ -z "${MPRIS_TABLE_BUS:-}" ]; then
    exec env MPRIS_TABLE_BUS=1 dbus-run-session -- "$0" "$@"
fi

mkdir -p "$ROOT"
start_work "$ROOT" mpris-table
start_display
PIDS+=("$XVFB_PID")

# Three 20-second songs, each with a title of its own, in the library.
"$PY" - "$WORK/music" "$WORK/home/data/Kelbrandt/Tornalux  - 1.0" <<'PYEOF'
import math, os, sqlite3, struct, sys, wave
music, folder = sys.argv[1], sys.argv[2]
os.makedirs(music); os.makedirs(folder)
c = sqlite3.connect(os.path.join(folder, "Tornalux  - 1.0.sqlite"))
c.execute("CREATE TABLE Music (filename CHAR(255),path CHAR(255),format CHAR(10),song CHAR(255),"
          "band CHAR(255),album CHAR(255),likes INT,genre INT,year INT,comment CHAR(255))")
for n in (1, 2, 3):
    name = "0%d song.wav" % n
    with wave.open(os.path.join(music, name), "wb") as w:
        w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
        frame = b"".join(struct.pack("<hh", v, v) for v in
                         (int(8000 * math.sin(2 * math.pi * 220 * n * i / 44100)) for i in range(441)))
        w.writeframes(frame * 2000)
    c.execute("INSERT INTO Music VALUES (?,?,'wav',?,'Band','Album',0,17,2024,'')",
              (name, music + "/", "Song %d" % n))
c.commit()
PYEOF

export TORNALUX_PRINT_DIALOGS=1
PID=$(start_tornalux "$BUILD/tornalux" "$WORK/home")
PIDS+=("$PID")
WIN=$(main_window "$PID")
OUT="$WORK/home/out.txt"
for _ in $(seq 1 100); do playerctl -p tornalux status >/dev/null 2>&1 && break; sleep 0.1; done

pc() { playerctl -p tornalux "$@" 2>/dev/null || true; }
prop() {
    dbus-send --session --print-reply=literal --dest=org.mpris.MediaPlayer2.tornalux \
        /org/mpris/MediaPlayer2 org.freedesktop.DBus.Properties.Get \
        string:org.mpris.MediaPlayer2.Player "string:$1" 2>/dev/null | awk '{print $NF}'
}
click() { xdotool mousemove --window "$WIN" "$1" "$2" click "${3:-1}"; sleep 0.6; }
double_click() { xdotool mousemove --window "$WIN" "$1" "$2" click --repeat 2 --delay 80 1; sleep 0.8; }
# Window places (client area below the menu bar): library and playlist rows,
# Play, Stop and Pause.
LIBRARY_X=130 PLAYLIST_X=520 FIRST_ROW_Y=123 ROW_HEIGHT=13
PLAY=(395 463) STOP=(565 463) PAUSE=(745 463)

row_of_figures() {  # state command boxes
    local status title position volume
    status=$(pc status)
    title=$(pc metadata --format '{{xesam:title}}')
    position=$(pc position --format '{{duration(position)}}')
    volume=$(pc volume)
    printf '%-13s %-12s %-8s %-12s %-5s %-9s %-8s %-8s %-8s %-9s %-10s %s\n' \
        "$1" "$2" "${status:--}" "${title:--}" "${position:--}" "${volume:--}" \
        "$(prop CanPlay)" "$(prop CanPause)" "$(prop CanSeek)" "$(prop CanGoNext)" \
        "$(prop CanControl)" "${3:-}"
}

# run STATE LABEL COMMAND...: the command, a moment for the program to act,
# then the row, with every box printed meanwhile.
run() {
    local state=$1 label=$2 before boxes
    shift 2
    before=$(wc -l < "$OUT")
    "$@" >/dev/null 2>&1 || true
    sleep 0.7
    boxes=$(tail -n +"$((before + 1))" "$OUT" | grep -F 'Tornalux  - 1.0|' | cut -d'|' -f2- | paste -sd';' || true)
    row_of_figures "$state" "$label" "$boxes"
}

# Each state from whatever the row before left, through the window's own
# buttons and rows, as a user would.
reach() {
    case $1 in
        empty) ;;
        no-selection | playing | paused)
            [ "$(pc status)" = Stopped ] || click "${STOP[@]}"
            # A click on the empty space below the rows clears the selection.
            click "$PLAYLIST_X" 380
            ;;
    esac
    case $1 in
        playing | paused)
            click "$PLAYLIST_X" "$FIRST_ROW_Y"
            click "${PLAY[@]}"
            sleep 1.5
            [ "$1" = paused ] && click "${PAUSE[@]}"
            ;;
    esac
    return 0
}

COMMANDS=("play" "play-pause" "next" "stop" "pause" "position 5+" "position 12" "volume 0.3")

table() {  # state
    local command
    for command in "${COMMANDS[@]}"; do
        reach "$1"
        # shellcheck disable=SC2086
        run "$1" "$command" pc $command
    done
}

printf '%-13s %-12s %-8s %-12s %-5s %-9s %-8s %-8s %-8s %-9s %-10s %s\n' \
    state command status title pos volume CanPlay CanPause CanSeek CanGoNext CanControl boxes
table empty
for n in 0 1 2; do double_click "$LIBRARY_X" $((FIRST_ROW_Y + n * ROW_HEIGHT)); done
click "$PLAYLIST_X" 380
[ -n "${SHOT:-}" ] && import -window root "$SHOT"
table no-selection
table playing
table paused
reach no-selection
echo "-- the window's own buttons, for comparison"
run no-selection "Play button" click "${PLAY[@]}"
run no-selection "Stop button" click "${STOP[@]}"
