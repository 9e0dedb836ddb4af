#!/usr/bin/env bash
# Click to sound. One MP3 on the playlist of the real window; the Play button
# is clicked ROUNDS times, each time after a Stop and a rest: REST_LONG
# seconds (the output has let its device go, so the click opens it again)
# and REST_SHORT seconds (the device is still open), taking turns. A
# PulseAudio server of this run's own plays into a null sink whose monitor
# is recorded from before the first click; every chunk of the recording is
# stamped with the monotonic clock as it arrives, so each sample has a time.
# For each click it prints the time from the click (the button's release,
# sent through XTest, once the X server has it) to the first sample above THRESHOLD
# at the sink, nothing taken off, and what the server says of the program's
# stream: its buffer (what SDL asked for and got) and the sink's latency.
#   bench/bench-click-to-sound.sh BUILD_DIR
# BENCH_ROOT (/tmp/bench) holds the work folder; KEEP=1 keeps it.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HERE/desktop.sh"
BUILD=$(cd "${1:?build folder}" && pwd)
BINARY=$BUILD/tornalux
[ -x "$BINARY" ] || die "no tornalux program in $BUILD"
RATE=44100
ROUNDS=${ROUNDS:-12}
REST_LONG=${REST_LONG:-3.5}
REST_SHORT=${REST_SHORT:-0.6}
THRESHOLD=${THRESHOLD:-300}
ROOT=${BENCH_ROOT:-/tmp/bench}

need_pkgs xvfb xdotool python3 ffmpeg pulseaudio pulseaudio-utils
mkdir -p "$ROOT"
start_work "$ROOT" click

mkdir -p "$WORK/songs"
ffmpeg -nostdin -v error -f lavfi -i "sine=frequency=440:duration=4:sample_rate=$RATE" \
    -ac 2 -c:a libmp3lame -b:a 192k "$WORK/songs/tone.mp3"

start_null_sink "$WORK" "$RATE"
PIDS+=("$PULSE_PID")

start_display
PIDS+=("$XVFB_PID")
one_song_db "$WORK/tornalux/data" "$WORK/songs/tone.mp3"
TORNALUX=$(TORNALUX_AUDIO=pulseaudio start_tornalux "$BINARY" "$WORK/tornalux")
PIDS+=("$TORNALUX")
WINDOW=$(main_window "$TORNALUX")
# The song onto the playlist, and its row made the one Play starts.
xdotool mousemove --window "$WINDOW" 130 123 click --repeat 2 --delay 80 1
sleep 1
xdotool mousemove --window "$WINDOW" 520 123 click 1
sleep 2.5  # the start-up check's device is long gone

echo "-- click to sound: Play on one MP3, $ROUNDS clicks, the real window, a null sink at $RATE Hz"
echo "   the program asks SDL for 2048-frame buffers ($(awk "BEGIN{printf \"%.1f\", 2048000/$RATE}") ms)"
"$PY" - "$WINDOW" "$RATE" "$ROUNDS" "$REST_LONG" "$REST_SHORT" "$THRESHOLD" <<'PYEOF'
import ctypes, os, statistics, subprocess, sys, threading, time

window, rate, rounds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rest_long, rest_short, threshold = float(sys.argv[4]), float(sys.argv[5]), int(sys.argv[6])

rec = subprocess.Popen(["parec", "--device=out.monitor", "--format=s16le", f"--rate={rate}",
                        "--channels=2", "--raw", "--latency-msec=5"], stdout=subprocess.PIPE)
data = bytearray()
stamps = []  # (arrival time, frames recorded so far)
lock = threading.Lock()

def read():
    fd = rec.stdout.fileno()
    while True:
        chunk = os.read(fd, 4096)
        now = time.monotonic()
        if not chunk:
            return
        with lock:
            data.extend(chunk)
            stamps.append((now, len(data) // 4))

threading.Thread(target=read, daemon=True).start()

def frame_time(frame):
    # The sink's clock runs in real time: frame f went out at t0 + f / rate,
    # t0 taken from the chunk that came in soonest after its last frame
    # (later ones waited on the way), so the times are never too early by
    # more than that one chunk's delay.
    t0 = min(arrival - end / rate for arrival, end in stamps)
    return t0 + frame / rate

def first_sound_after(moment, timeout):
    deadline = time.monotonic() + timeout
    start = None
    while time.monotonic() < deadline:
        time.sleep(0.02)
        with lock:
            if start is None:
                start = next((end for arrival, end in stamps if arrival >= moment), None)
                if start is None:
                    continue
                # From a little before the click, for safety.
                start = max(0, start - rate // 5)
            frames = len(data) // 4
            for f in range(start, frames):
                left = int.from_bytes(data[4 * f:4 * f + 2], "little", signed=True)
                right = int.from_bytes(data[4 * f + 2:4 * f + 4], "little", signed=True)
                if abs(left) > threshold or abs(right) > threshold:
                    t = frame_time(f)
                    if t is not None and t >= moment:
                        return t
            start = max(start, frames - 1)
    return None

def xdo(*args):
    subprocess.run(["xdotool", *args], check=True)

# The click itself through XTest, so that its moment is known to the
# millisecond: xdotool takes tens of ms to start and to end.
x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
display = x11.XOpenDisplay(None)

def click():
    """Presses and releases the left button; the moment the release (which
    makes the click) has reached the X server."""
    xtst.XTestFakeButtonEvent(display, 1, 1, 0)
    x11.XSync(display, 0)
    time.sleep(0.03)
    before = time.monotonic()
    xtst.XTestFakeButtonEvent(display, 1, 0, 0)
    x11.XSync(display, 0)
    return before, time.monotonic()

def pulse_latency():
    out = subprocess.run(["pactl", "list", "sink-inputs"], capture_output=True, text=True).stdout
    keep = [line.strip() for line in out.splitlines() if "Latency" in line]
    return "; ".join(keep) or "no stream"

time.sleep(1.0)  # the recording is under way
results = {"device let go": [], "device open": []}
latency_note = ""
for i in range(rounds):
    kind = "device let go" if i % 2 == 0 else "device open"
    xdo("mousemove", "--window", window, "395", "463")
    time.sleep(0.1)
    before, sent = click()
    heard = first_sound_after(before, 3.0)
    if heard is None:
        print(f"  click {i + 1:2} ({kind}): no sound within 3 s")
    else:
        results[kind].append(((heard - sent) * 1000, (heard - before) * 1000))
        print(f"  click {i + 1:2} ({kind:13}): {1000 * (heard - sent):6.1f} ms from the click"
              f" ({1000 * (sent - before):.1f} ms to send it)")
    time.sleep(0.3)
    if not latency_note:
        latency_note = pulse_latency()
    xdo("mousemove", "--window", window, "565", "463", "click", "1")
    time.sleep(rest_long if i % 2 == 1 else rest_short)

rec.terminate()
for kind, figures in results.items():
    if figures:
        print(f"  {kind:13}: median {statistics.median(f[0] for f in figures):6.1f} ms, "
              f"worst {max(f[0] for f in figures):6.1f} ms from the click "
              f"({len(figures)} clicks)")
print(f"  the program's stream, as the server reports it while playing: {latency_note}")
PYEOF
exit 0
