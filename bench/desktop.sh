# shellcheck shell=bash
# desktop.sh - helpers for the whole-program benchmarks (sourced, not run):
# a private X display, a private data home with a library database written
# from a generated tree's manifest, Tornalux started and driven there, and
# the CPU time and wake-ups of processes read from /proc.

HERE=${HERE:-$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)}
. "$HERE/common.sh"

# start_display [XVFB_ARG...]: a private Xvfb on a free display (with a
# 1280x1024 screen unless the arguments say otherwise); sets DISPLAY and
# XVFB_PID (the caller stops it). Xvfb picks the display itself and claims it
# with its lock file, so benchmarks started at the same moment never share one.
start_display() {
    local numberfile display="" i
    [ $# -gt 0 ] || set -- -screen 0 1280x1024x24
    numberfile=$(mktemp)
    Xvfb -displayfd 3 "$@" -nolisten tcp 3>"$numberfile" >/dev/null 2>&1 &
    XVFB_PID=$!
    for i in $(seq 1 200); do
        display=$(tr -dc 0-9 < "$numberfile")
        [ -n "$display" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.05
    done
    rm -f "$numberfile"
    [ -n "$display" ] || die "Xvfb did not start"
    export DISPLAY=":$display"
}

# start_work ROOT NAME: a work folder WORK under ROOT and a list PIDS of the
# processes started for the run; at exit they are stopped, the last started
# first (players and recorders before their sound server), and WORK is
# removed unless KEEP is set.
start_work() {
    WORK=$(mktemp -d "$1/$2.XXXXXX")
    PIDS=()
    trap stop_work EXIT
}
stop_work() {
    local i
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do stop_pid "${PIDS[i]}" TERM; done
    if [ -n "${KEEP:-}" ]; then log "kept $WORK"; else rm -rf "$WORK"; fi
}

# start_null_sink WORK RATE: a PulseAudio server of the run's own, found only
# through the PULSE_* variables it exports: its socket, state and cookie stay
# in WORK/pulse. Its one sink, "out", is a null sink at RATE that never
# rewinds: a rewind lets a new stream start sooner, but drops the first
# 10-15 ms of it from the monitor's recording; without them a new stream
# waits for the block already rendered, which parec's 5 ms latency keeps
# short. Sets PULSE_PID (the caller stops it).
start_null_sink() {
    local work=$1 rate=$2
    export PULSE_RUNTIME_PATH=$work/pulse/run PULSE_STATE_PATH=$work/pulse/state
    export PULSE_COOKIE=$work/pulse/cookie PULSE_CLIENTCONFIG=$work/pulse/client.conf
    export PULSE_SERVER=unix:$PULSE_RUNTIME_PATH/native
    mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
    chmod 700 "$work/pulse" "$PULSE_RUNTIME_PATH"
    echo "autospawn = no" > "$PULSE_CLIENTCONFIG"
    HOME=$work/pulse XDG_RUNTIME_DIR=$work/pulse pulseaudio -n --daemonize=no --exit-idle-time=-1 \
        --realtime=no --high-priority=no --log-target=stderr \
        -L "module-null-sink sink_name=out rate=$rate channels=2 format=s16le norewinds=1" \
        -L "module-native-protocol-unix auth-anonymous=1" 2>"$work/pulse.log" &
    PULSE_PID=$!
    local i
    for i in $(seq 1 100); do pactl info >/dev/null 2>&1 && return 0; sleep 0.1; done
    kill "$PULSE_PID" 2>/dev/null
    die "the PulseAudio server did not start (see $work/pulse.log)"
}

# library_db DATA_HOME TREE: the database a Tornalux under DATA_HOME finds at
# start, holding every song of TREE (from TREE.manifest.tsv), tags as written.
library_db() {
    local folder="$1/Kelbrandt/Tornalux  - 1.0"
    mkdir -p "$folder"
    "$PY" - "$folder/Tornalux  - 1.0.sqlite" "$2" <<'PYEOF'
import os, sqlite3, sys
db, tree = sys.argv[1], sys.argv[2]
if os.path.exists(db):
    os.remove(db)
c = sqlite3.connect(db)
c.execute("CREATE TABLE Music (filename CHAR(255),path CHAR(255),format CHAR(10),song CHAR(255),"
          "band CHAR(255),album CHAR(255),likes INT,genre INT,year INT,comment CHAR(255))")
rows = []
for line in open(tree + ".manifest.tsv", encoding="utf-8"):
    rel, fmt, artist, album, title, track, year = line.rstrip("\n").split("\t")[:7]
    folder, name = os.path.split(os.path.join(tree, rel))
    rows.append((name, folder + "/", fmt, title[:30], artist[:30], album[:30], 0, 17, year, ""))
c.executemany("INSERT INTO Music VALUES (?,?,?,?,?,?,?,?,?,?)", rows)
c.commit()
PYEOF
}

# one_song_db DATA_HOME FILE: the same with one song.
one_song_db() {
    local folder="$1/Kelbrandt/Tornalux  - 1.0"
    mkdir -p "$folder"
    "$PY" - "$folder/Tornalux  - 1.0.sqlite" "$2" <<'PYEOF'
import os, sqlite3, sys
db, song = sys.argv[1], sys.argv[2]
if os.path.exists(db):
    os.remove(db)
c = sqlite3.connect(db)
c.execute("CREATE TABLE Music (filename CHAR(255),path CHAR(255),format CHAR(10),song CHAR(255),"
          "band CHAR(255),album CHAR(255),likes INT,genre INT,year INT,comment CHAR(255))")
c.execute("INSERT INTO Music VALUES (?,?,'mp3','Bench','Band','Album',0,0,2024,'')",
          (os.path.basename(song), os.path.dirname(song) + "/"))
c.commit()
PYEOF
}

# tornalux_program [PROGRAM]: the absolute path of the Tornalux to run:
# PROGRAM itself, the tornalux in it when it is a build folder, or by default
# build/tornalux; dies when there is no such program.
tornalux_program() {
    local program=${1:-$HERE/../build/tornalux}
    [ -d "$program" ] && program=$program/tornalux
    [ -x "$program" ] || die "no program at $program (build it with ./dev build)"
    echo "$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"
}

# start_tornalux BINARY HOME: starts BINARY with XDG_DATA_HOME=HOME/data and a
# runtime folder of its own (so several can run at once), silent audio unless
# TORNALUX_AUDIO names another SDL audio driver. Prints its pid.
start_tornalux() {
    local binary=$1 home=$2
    mkdir -p "$home/data" "$home/run"
    chmod 700 "$home/run"
    XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run" SDL_AUDIODRIVER="${TORNALUX_AUDIO:-dummy}" \
        QT_QPA_PLATFORM=xcb \
        "$binary" >"$home/out.txt" 2>&1 &
    echo $!
}

# main_window PID [TIMEOUT]: the id of the main window of that Tornalux once
# it is viewable: the widest of its visible windows, at least 890 X pixels
# wide (more on a desktop with larger text); the splash has the same title
# and is narrower.
main_window() {
    local pid=$1 deadline=$((SECONDS + ${2:-120})) w width best widest
    while [ $SECONDS -lt $deadline ]; do
        best="" widest=0
        for w in $(xdotool search --onlyvisible --pid "$pid" --name "Tornalux" 2>/dev/null); do
            width=$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | awk -F= '/^WIDTH/{print $2}') || true
            [ -n "$width" ] && [ "$width" -gt "$widest" ] && { best=$w; widest=$width; }
        done
        [ "$widest" -ge 890 ] && { echo "$best"; return 0; }
        sleep 0.2
    done
    die "no main window of pid $pid after ${2:-120} s (see its out.txt)"
}

# play_first_song WINDOW: as a user would: double-click the first library row
# (onto the playlist), click the playlist row, press Play.
play_first_song() {
    local w=$1
    xdotool mousemove --window "$w" 130 123 click --repeat 2 --delay 80 1
    sleep 1
    xdotool mousemove --window "$w" 520 123 click 1
    sleep 0.5
    xdotool mousemove --window "$w" 395 463 click 1
    xdotool mousemove --window "$w" 870 530  # out of the way: no hover effects
}

# thread_figures PID [PREFIX]: one line per thread of PID, "PREFIX TID
# nanoseconds switches"
# (run time from schedstat; voluntary and involuntary context switches).
thread_figures() {
    # Plain shell reads: a sample forks nothing, so sampling once a second
    # costs the measured programs' machine next to nothing.
    local pid=$1 prefix=${2:+$2 } t ns key value sw
    for t in /proc/"$pid"/task/*; do
        read -r ns _ < "$t/schedstat" 2>/dev/null || continue
        sw=0
        while read -r key value _; do
            case $key in voluntary_ctxt_switches: | nonvoluntary_ctxt_switches:) sw=$((sw + value)) ;; esac
        done < "$t/status" 2>/dev/null
        echo "$prefix${t##*/} $ns $sw"
    done
}

# measure SECONDS "LABEL=PID..." ...: samples every PID once a second over
# SECONDS and prints, per label, the share of one core and the wake-ups per
# second. A label may name several pids separated by blanks (a program and
# its display server), which are added up. Each thread counts from the first
# sample that saw it (or from zero when it began during the run) to the last
# one; a thread that ends takes at most its last second with it, and is never
# counted as a negative.
measure() {
    local seconds=$1; shift
    local entry pid tick samples
    samples=$(mktemp)
    local pids=()
    for entry in "$@"; do for pid in ${entry#*=}; do pids+=("$pid"); done; done
    local load0 start end
    load0=$(cut -d' ' -f1-3 /proc/loadavg)
    start=$(date +%s%N)
    for tick in $(seq 0 "$seconds"); do
        [ "$tick" = "$seconds" ] && end=$(date +%s%N)
        for pid in "${pids[@]}"; do thread_figures "$pid" "$tick $pid"; done >> "$samples"
        [ "$tick" -lt "$seconds" ] && sleep 1
    done
    # Sampling takes time of its own: the rates are over the time it spanned.
    seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
    echo "  load average: $load0 at the start, $(cut -d' ' -f1-3 /proc/loadavg) at the end of $seconds s"
    for entry in "$@"; do
        awk -v label="${entry%%=*}" -v s="$seconds" -v pids=" ${entry#*=} " '
            index(pids, " " $2 " ") == 0 { next }
            {
                key = $2 "/" $3
                if (!(key in lastNs)) {  # first seen: from zero unless present at the start
                    lastNs[key] = ($1 == 0) ? $4 : 0
                    lastSw[key] = ($1 == 0) ? $5 : 0
                }
                cpu += $4 - lastNs[key]; sw += $5 - lastSw[key]
                lastNs[key] = $4; lastSw[key] = $5
            }
            END { printf "  %-40s %7.3f%% of one core  %8.1f wake-ups/s\n", label, 100 * cpu / 1e9 / s, sw / s }' "$samples"
    done
    rm -f "$samples"
}
