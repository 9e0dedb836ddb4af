#!/usr/bin/env bash
# atspi-read.sh [BINARY]: what a screen reader finds in the main window.
# Starts BINARY (default build/tornalux) under a private Xvfb, a private
# session bus and the AT-SPI registry on it, waits for the main window and
# prints, for the volume and pan bars, the level meters, the activity and
# play time texts, both list views and two status fields: role, name, value
# (with its range), actions, text, and what a list view offers as column
# headers and children. Then the reader sets the pan, steps the volume, and
# listens to the text changes while a user starts a five-second song.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HERE/desktop.sh"

need_pkgs xvfb xdotool dbus at-spi2-core python3-pyatspi
BINARY=$(tornalux_program "${1:-}")

start_work "${TMPDIR:-/tmp}" atspi-read
start_display
PIDS+=("$XVFB_PID")

# A session bus of the run's own: the accessibility bus launcher registers
# there, and Qt asks it for the address of the registry's bus.
eval "$(dbus-daemon --session --fork --print-address=1 --print-pid=1 |
    awk 'NR==1{print "export DBUS_SESSION_BUS_ADDRESS=" $0} NR==2{print "BUS_PID=" $0}')"
PIDS+=("$BUS_PID")
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/at-spi.log" 2>&1 &
PIDS+=("$!")
for _ in $(seq 1 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1 && break
    sleep 0.1
done

# The bridge is on as a desktop with a screen reader running turns it on.
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# A library of one song, so the library view has a row and the playlist none.
mkdir -p "$WORK/music"
"$PY" -c 'import sys, wave
w = wave.open(sys.argv[1], "wb"); w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
w.writeframes(bytes(4 * 44100 * 5)); w.close()' "$WORK/music/song.wav"
one_song_db "$WORK/home/data" "$WORK/music/song.wav"
pid=$(start_tornalux "$BINARY" "$WORK/home")
PIDS+=("$pid")
window=$(main_window "$pid")
log "main window $window of pid $pid"
sleep 1

# While the reader listens, a user starts the song (five seconds of silence).
(sleep 2 && play_first_song "$window") &
PIDS+=("$!")

"$PY" - "$pid" <<'PYEOF'
import sys
import time
import pyatspi
from gi.repository import GLib

pid = int(sys.argv[1])
wanted = ["volume bar", "pan bar", "left level meter", "right level meter",
          "activity text", "time text", "library", "playlist", "volume field", "pan field"]

app = None
for _ in range(50):
    for candidate in pyatspi.Registry.getDesktop(0):
        if candidate is not None and candidate.get_process_id() == pid:
            app = candidate
    if app is not None:
        break
    time.sleep(0.2)
if app is None:
    sys.exit("the program is not on the accessibility bus")

found = {}
def walk(node, depth=0):
    if node is None or depth > 12:
        return
    if node.name in wanted and node.name not in found:
        found[node.name] = node
    for child in node:
        walk(child, depth + 1)
walk(app)

def describe(node):
    line = [f"role={node.getRoleName()!r}", f"name={node.name!r}"]
    try:
        value = node.queryValue()
        line.append(f"value={value.currentValue:g} ({value.minimumValue:g}..{value.maximumValue:g})")
    except NotImplementedError:
        line.append("value=none")
    try:
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        names = []
    line.append(f"actions={names}")
    try:
        text = node.queryText()
        line.append(f"text={text.getText(0, -1)!r}")
    except NotImplementedError:
        pass
    try:
        table = node.queryTable()
        headers = []
        for column in range(table.nColumns):
            header = table.getColumnHeader(column)
            headers.append(header.name if header is not None else table.getColumnDescription(column))
        line.append(f"rows={table.nRows} column headers={headers}")
        children = [f"{child.getRoleName()}:{child.name!r}" for child in node]
        line.append(f"children={children[:12]}")
    except NotImplementedError:
        pass
    return "  ".join(line)

for name in wanted:
    node = found.get(name)
    print(f"{name:18} " + (describe(node) if node is not None else "NOT FOUND"))

# A reader moves the pan bar: the status bar follows, as after a click.
pan = found["pan bar"].queryValue()
pan.currentValue = -10
time.sleep(0.5)
print(f"pan set to -10 by the reader: pan bar value={pan.currentValue:g}, "
      f"status field={found['pan field'].queryText().getText(0, -1)!r}")

# Its Increase action steps the volume bar by one, as the arrow key does.
volume = found["volume bar"].queryAction()
volume.doAction([volume.getName(i) for i in range(volume.nActions)].index("Increase"))
time.sleep(0.5)
print(f"volume bar Increase by the reader: value={found['volume bar'].queryValue().currentValue:g}, "
      f"status field={found['volume field'].queryText().getText(0, -1)!r}")

# What a reader hears while the song starts and plays.
start = time.monotonic()
def heard(event):
    if event.source is None or event.source.name not in ("time text", "activity text"):
        return
    if event.type.endswith("insert"):
        print(f"{time.monotonic() - start:5.2f} s  {event.source.name:13} {event.type} {event.any_data!r}")
pyatspi.Registry.registerEventListener(heard, "object:text-changed")
GLib.timeout_add_seconds(8, lambda: pyatspi.Registry.stop())
pyatspi.Registry.start()
PYEOF
