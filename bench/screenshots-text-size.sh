#!/usr/bin/env bash
# Screenshots of the main window at the desktop's text sizes, set as a
# user's desktop sets them, for a reviewer to look at (nothing is judged
# here): the font of the Qt platform theme (qt6ct) at 9 (the size the
# layout was drawn for), 10, 14, 16 and 20 points; the X resources' Xft.dpi
# at the dpi that gives the same text heights (what GNOME's and KDE's large
# text change); and Qt's own QT_SCALE_FACTOR at 1.5 and 2. Each PNG holds
# the window with a few library rows, and one more per case the window with
# its "support" menu open.
#   bench/screenshots-text-size.sh BUILD_DIR [OUT_DIR]   (default /tmp/bench/text-size)
# Prints each file with the window's size in X pixels.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HERE/desktop.sh"
BUILD=$(cd "${1:?build folder}" && pwd)
OUT=${2:-/tmp/bench/text-size}
BINARY=$BUILD/tornalux
[ -x "$BINARY" ] || die "no $BINARY: build first"

need_pkgs xvfb xdotool x11-xserver-utils qt6ct imagemagick
mkdir -p "$OUT" /tmp/bench
start_work /tmp/bench text-size

# A few songs (short silent WAV files: the load leaves out songs it cannot
# open), so that the list views show their rows and columns.
rows_db() {
    local folder="$1/Kelbrandt/Tornalux  - 1.0"
    mkdir -p "$folder" "$1/music"
    "$PY" - "$folder/Tornalux  - 1.0.sqlite" "$1/music/" <<'PYEOF'
import sqlite3, sys, wave
db, music = sys.argv[1], sys.argv[2]
c = sqlite3.connect(db)
c.execute("CREATE TABLE Music (filename CHAR(255),path CHAR(255),format CHAR(10),song CHAR(255),"
          "band CHAR(255),album CHAR(255),likes INT,genre INT,year INT,comment CHAR(255))")
for i in range(1, 13):
    name = "%02d song.wav" % i
    with wave.open(music + name, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(bytes(4 * 4410))
    c.execute("INSERT INTO Music VALUES (?,?,'wav',?,?,?,?,0,2024,'')",
              (name, music, "Song number %d" % i, "Some Band", "An Album", i % 6))
c.commit()
PYEOF
}

# shoot NAME POINTS XFT_DPI [VAR=VALUE...]: one case: the theme's font at
# POINTS (none when "-"), the X resources' Xft.dpi at XFT_DPI (none when
# "-") and the rest in Tornalux's environment.
shoot() {
    local name=$1 points=$2 dpi=$3
    shift 3
    local home=$WORK/$name pid window x y width height
    mkdir -p "$home/config/qt6ct"
    rows_db "$home/data"
    # A screen large enough for the window at 20 points, that keeps its X
    # resources while no client is connected.
    start_display -screen 0 2560x1600x24 -noreset
    PIDS+=("$XVFB_PID")
    [ "$dpi" = - ] || echo "Xft.dpi: $dpi" | xrdb -nocpp -merge
    if [ "$points" != - ]; then
        printf '[Fonts]\ngeneral="DejaVu Sans,%s,-1,5,50,0,0,0,0,0"\nfixed="DejaVu Sans Mono,%s,-1,5,50,0,0,0,0,0"\n' \
            "$points" "$points" > "$home/config/qt6ct/qt6ct.conf"
        set -- QT_QPA_PLATFORMTHEME=qt6ct "$@"
    fi
    pid=$(export XDG_CONFIG_HOME="$home/config" "$@"; start_tornalux "$BINARY" "$home")
    PIDS+=("$pid")
    window=$(main_window "$pid" 60)
    sleep 1  # the first paint after the library load
    import -window "$window" "$OUT/$name.png"
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr 'A-Z' 'a-z')"
    # Alt arms the menu bar on "exit"; two steps right is "support". The
    # open menu is a window of its own, inside the main window's rectangle.
    xdotool windowfocus --sync "$window" key --delay 150 alt Right Right Down
    sleep 0.5
    import -window root -crop "${width}x${height}+${x}+${y}" +repage "$OUT/$name-menu.png"
    printf '%-36s %s x %s\n' "$OUT/$name.png" "$width" "$height"
    stop_pid "$pid" TERM
    stop_pid "$XVFB_PID" TERM
}

shoot baseline 9 -
for points in 10 14 16 20; do
    shoot "font-${points}pt" "$points" -
    # The dpi at which Qt's 9 point default is as tall as POINTS at 96 dpi.
    dpi=$((points * 96 / 9))
    shoot "xft-dpi-$dpi" - "$dpi"
done
shoot scale-1.5 - - QT_SCALE_FACTOR=1.5
shoot scale-2 - - QT_SCALE_FACTOR=2
