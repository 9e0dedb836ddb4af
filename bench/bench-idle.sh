#!/usr/bin/env bash
# Idle figures: the whole program holding a library of SIZE songs with
# nothing playing, beside cmus and MPD holding the same generated tree, all
# measured over the same SECONDS: share of one core (run time of all
# threads) and wake-ups per second (context switches of all threads).
# Tornalux runs on a private Xvfb whose share is shown with it; cmus runs in
# a private tmux server, shown with it in the same way.
#   bench/bench-idle.sh BUILD_DIR [SECONDS]       (default 60)
# SIZE (10000), BENCH_ROOT (/tmp/bench), PEERS ("cmus mpd"), KIT (the shared
# bench tools) or MAKE_LIBRARY (its make-library.sh), and
# TORNALUX_BEFORE (another tornalux binary, for instance main's, measured in
# the same run) can be set in the environment.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HERE/desktop.sh"
BUILD=$(cd "${1:?build folder}" && pwd)
SECONDS_RUN=${2:-60}
SIZE=${SIZE:-10000}
ROOT=${BENCH_ROOT:-/tmp/bench}
PEERS=${PEERS:-"cmus mpd"}
KIT=${KIT:-$HERE/../../shared/bench}
MAKE_LIBRARY=${MAKE_LIBRARY:-$KIT/make-library.sh}
WARM=${WARM:-10}

need_pkgs xvfb xdotool python3
for peer in $PEERS; do
    case $peer in
        cmus) need_pkgs cmus cmus-plugin-ffmpeg tmux ;;
        mpd) need_pkgs mpd mpc ;;
    esac
done
TREE="$ROOT/library-$SIZE"
"$MAKE_LIBRARY" "$SIZE" "$TREE" >&2

WORK=$(mktemp -d "$ROOT/idle.XXXXXX")
PIDS=()
cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do stop_pid "$pid" TERM; done
    [ -n "${CMUS_TMUX:-}" ] && tmux -L "$CMUS_TMUX" kill-server 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

SUBJECTS=()

# Tornalux on a display of its own, started on a database holding the tree.
tornalux_subject() {  # label binary
    local label=$1 binary=$2 home="$WORK/$1" pid
    start_display
    PIDS+=("$XVFB_PID")
    library_db "$home/data" "$TREE"
    pid=$(start_tornalux "$binary" "$home")
    PIDS+=("$pid")
    main_window "$pid" >/dev/null
    SUBJECTS+=("$label=$pid" "$label + Xvfb=$pid $XVFB_PID")
}

cmus_subject() {
    local home="$WORK/cmus" pid server out i
    mkdir -p "$home"
    printf 'set mpris=false\nset output_plugin=ao\nset dsp.ao.driver=null\n' > "$home/rc"
    CMUS_TMUX="bench-idle-$$"
    tmux -L "$CMUS_TMUX" new-session -d -x 160 -y 48 -P -F '#{pane_pid}' \
        "exec env CMUS_HOME='$home' cmus --listen '$home/sock'" > "$home/pid"
    pid=$(cat "$home/pid")
    server=$(tmux -L "$CMUS_TMUX" display-message -p '#{pid}')
    for i in $(seq 1 600); do
        cmus-remote --server "$home/sock" -C 'echo ready' >/dev/null 2>&1 && break
        sleep 0.1
    done
    cmus-remote --server "$home/sock" -l "$TREE"
    # cmus refuses to save while it is still adding tracks.
    for i in $(seq 1 3000); do
        out=$(cmus-remote --server "$home/sock" -C 'save -l /dev/null' 2>&1) && [ -z "$out" ] && break
        sleep 0.1
    done
    SUBJECTS+=("cmus=$pid" "cmus + tmux server=$pid $server")
}

mpd_subject() {
    local home="$WORK/mpd" port pid
    mkdir -p "$home"
    port=$(free_port)
    cat > "$home/mpd.conf" <<EOF
music_directory "$TREE"
db_file "$home/db"
log_file "$home/log"
bind_to_address "127.0.0.1"
port "$port"
auto_update "no"
zeroconf_enabled "no"
audio_output {
    type "null"
    name "null"
}
EOF
    mpd --no-daemon "$home/mpd.conf" >"$home/out" 2>&1 &
    pid=$!
    PIDS+=("$pid")
    local i
    for i in $(seq 1 600); do mpc -h 127.0.0.1 -p "$port" status >/dev/null 2>&1 && break; sleep 0.1; done
    mpc -h 127.0.0.1 -p "$port" -q update --wait
    SUBJECTS+=("mpd=$pid")
}

log "starting the subjects with $SIZE songs"
tornalux_subject tornalux "$BUILD/tornalux"
[ -n "${TORNALUX_BEFORE:-}" ] && tornalux_subject "tornalux (before)" "$TORNALUX_BEFORE"
for peer in $PEERS; do "${peer}_subject"; done
sleep "$WARM"

echo "-- idle with $SIZE songs loaded, nothing playing, over $SECONDS_RUN s"
measure "$SECONDS_RUN" "${SUBJECTS[@]}"
