#!/usr/bin/env bash
# Memory over a long session, through the real window as a user drives it.
#
# 1. For each library size: start on a database of that many songs and print
#    the resident set (VmRSS), its peak (VmHWM) and the open descriptors; then
#    switch "extended view" eight times from the "tools" menu, each switch a
#    reload of the whole library, and print the reload's time with the RSS and
#    descriptors after it; then "reset db" from the "support" menu, beside the
#    RSS of the same program started on an empty library in this run. A
#    verdict line per size: the RSS spread over switches 2..8 (the first
#    reload may settle), each row form apart, within 5% or 8 MB, whichever is
#    larger; the same
#    descriptor count after each of them; after the reset within 10 MB of the
#    empty start.
# 2. With PEERS=1, at 100,000 songs beside cmus: Tornalux's RSS after a start
#    and after a full import by a drop, cmus's after its scan and after its
#    restart (the shared kit's bench-peers.sh), then a cold restart of each
#    right after the page cache is dropped (the whole machine's: needs root)
#    and a warm one for reference.
#
#   bench/bench-memory.sh BINARY        (a tornalux program, or a build folder)
#
# SIZES ("20000 100000"; empty for step 2 alone) library sizes; LIBS
# (/tmp/libs) holds the trees lib-N made by the kit's make-library.sh
# (missing ones are made); PEERS (1; 0 skips step 2) and PEER_SIZE (100000)
# its library size; RUNS (1) runs of every timed step of step 2; KEEP
# (unset) keeps the work folder under BENCH_ROOT (/tmp/bench) with the logs
# and a screenshot after every menu command; KIT (../shared/bench beside the
# project) is the shared kit. Exits non-zero only when the harness failed,
# never on a verdict.
#
# The machine is shared: the figures compare only within one run, so the
# load average is printed beside them.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=bench/desktop.sh
. "$HERE/desktop.sh"
BINARY=$(tornalux_program "${1:?usage: bench-memory.sh BINARY}")
SIZES=${SIZES-"20000 100000"}
LIBS=${LIBS:-/tmp/libs}
PEERS=${PEERS:-1}
RUNS=${RUNS:-1}
KIT=$(cd "${KIT:-$HERE/../../shared/bench}" && pwd)
ROOT=${BENCH_ROOT:-/tmp/bench}
SWITCHES=8
PEER_SIZE=${PEER_SIZE:-100000}
# A command's work is over once the program has used no CPU for this long.
QUIET_MS=300

# Where the menus of the main window are, in window coordinates: the titles
# in the menu bar and the items in their open menus.
TOOLS_MENU=(60 8)
EXTENDED_VIEW_ITEM=(115 28)
SUPPORT_MENU=(108 8)
RESET_DB_ITEM=(135 72)

need_pkgs xvfb xdotool imagemagick python3 sqlite3
mkdir -p "$ROOT" "$LIBS"
start_work "$ROOT" memory
start_display
PIDS+=("$XVFB_PID")

# nap SECONDS: a sleep that forks nothing (a read from a FIFO nobody writes
# to), so that sampling costs the machine next to nothing.
mkfifo "$WORK/nap"
exec {NAP}<>"$WORK/nap"
nap() { read -r -t "$1" -u "$NAP" _ || true; }

# cpu_ns PID: sets CPU_NS to the run time of all threads of PID, in ns.
cpu_ns() {
    local t ns
    CPU_NS=0
    for t in /proc/"$1"/task/*/schedstat; do
        { read -r ns _ < "$t"; } 2>/dev/null && CPU_NS=$((CPU_NS + ns))
    done
    return 0
}

# busy_until PID START_US [START_NS]: waits until PID has been quiet for
# QUIET_MS and sets BUSY_S to the seconds from START_US (microseconds since
# the epoch) to the last moment it was busy, and CPU_S to the CPU it used
# since its CPU time was START_NS (by default now). The
# program does a reload or a reset on its GUI thread in one go and has no
# timer while nothing plays, so once the command is done it uses no CPU at
# all: the last busy moment before a quiet spell is the end of the command,
# painting of the new rows included (with warm caches it never waits 300 ms
# for the disk in between). Busy is more than a millisecond of CPU in a
# 10 ms sample: Qt's own timers after a click (the menu's, the hover's) take
# a tenth of that, and are no part of the command.
busy_until() {
    local pid=$1 start=$2 first prev last now deadline
    cpu_ns "$pid"
    first=${3:-$CPU_NS} prev=${3:-$CPU_NS} last=$start
    deadline=$((start + 900 * 1000000))
    while :; do
        nap 0.01
        now=${EPOCHREALTIME//[!0-9]/}
        alive "$pid" || die "pid $pid ended (see its out.txt)"
        cpu_ns "$pid"
        [ $((CPU_NS - prev)) -gt 1000000 ] && last=$now
        prev=$CPU_NS
        [ $((now - last)) -ge $((QUIET_MS * 1000)) ] && break
        [ "$now" -lt "$deadline" ] || die "pid $pid still busy after 900 s"
    done
    BUSY_S=$(awk -v us=$((last - start)) 'BEGIN { printf "%.2f", us / 1e6 }')
    CPU_MS=$(((prev - first) / 1000000))
    CPU_S=$(awk -v ms="$CPU_MS" 'BEGIN { printf "%.2f", ms / 1e3 }')
}

# figures PID: sets RSS_KB and FDS to PID's resident set and open
# descriptors now, and FIGURES to "RSS r MB, peak p MB, n descriptors".
# Qt's global thread pool (it converts large images on several threads)
# starts threads that hold an eventfd each and end after 30 s idle: FDS
# leaves those out, so that it counts the program's own descriptors.
figures() {
    local hwm fds pooled=0 task name
    read -r RSS_KB hwm < <(rss_of "$1")
    fds=(/proc/"$1"/fd/*)
    for task in /proc/"$1"/task/*; do
        read -r name < "$task/comm" 2>/dev/null || continue
        [ "$name" = "Thread (pooled)" ] && pooled=$((pooled + 1))
    done
    FDS=$((${#fds[@]} - pooled))
    FIGURES="RSS $(mb "$RSS_KB") MB, peak $(mb "$hwm") MB, $FDS descriptors (+$pooled of Qt's pooled threads)"
}
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

# menu_command WINDOW TITLE_X TITLE_Y ITEM_X ITEM_Y: opens a menu by its
# title and clicks one of its items; sets START_US and START_NS to the time
# and PID's CPU time at the item click. The click runs in the background:
# xdotool takes a tenth of a second to return, and a short command can be
# over by then.
menu_command() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.4  # the menu shows
    xdotool mousemove --window "$1" "$4" "$5"
    sleep 0.2  # the item under the pointer lights up
    cpu_ns "$PID"
    START_NS=$CPU_NS START_US=${EPOCHREALTIME//[!0-9]/}
    xdotool click 1 &
    CLICKER=$!
}

# menu_command_done: waits for the command of menu_command to end.
menu_command_done() {
    busy_until "$PID" "$START_US" "$START_NS"
    wait "$CLICKER"
}

shot() { [ -z "${KEEP:-}" ] || import -window root "$WORK/$1.png"; }

# start_on TREE LABEL: starts the program on a database of TREE's songs; sets
# PID and WINDOW once the main window shows and the program is quiet.
start_on() {
    local home="$WORK/$2"
    library_db "$home/data" "$1"
    PID=$(start_tornalux "$BINARY" "$home")
    PIDS+=("$PID")
    WINDOW=$(main_window "$PID" 300)
    busy_until "$PID" "${EPOCHREALTIME//[!0-9]/}"
}

load() { echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"; }

echo "== memory over a session: $BINARY"
echo "   $(date -u '+%F %T UTC'), $(nproc) cores; $(load)"

# The empty library: a tree with no songs.
mkdir -p "$WORK/empty"
: > "$WORK/empty.manifest.tsv"
start_on "$WORK/empty" empty
figures "$PID"
echo "-- empty library: $FIGURES"
EMPTY_KB=$RSS_KB
stop_pid "$PID" TERM

for size in $SIZES; do
    tree=$LIBS/lib-$size
    "$KIT/make-library.sh" "$size" "$tree" 2>>"$WORK/make-library.log"
    echo "-- $size songs; $(load)"
    start_on "$tree" "lib-$size"
    figures "$PID"
    echo "   start:          $FIGURES"
    rss=() fds=()
    for i in $(seq 1 "$SWITCHES"); do
        menu_command "$WINDOW" "${TOOLS_MENU[@]}" "${EXTENDED_VIEW_ITEM[@]}"
        menu_command_done
        # A reload of thousands of songs takes far more than this; a click
        # beside the item only closes the menu.
        [ "$CPU_MS" -ge 20 ] || die "switch $i: the program did next to nothing (a missed click?)"
        figures "$PID"
        rss+=("$RSS_KB") fds+=("$FDS")
        printf '   switch %d:       reload %s s (CPU %s s), %s\n' "$i" "$BUSY_S" "$CPU_S" "$FIGURES"
        shot "lib-$size-switch-$i"
    done
    menu_command "$WINDOW" "${SUPPORT_MENU[@]}" "${RESET_DB_ITEM[@]}"
    menu_command_done
    figures "$PID"
    shot "lib-$size-reset"
    rows=$(sqlite3 "$WORK/lib-$size/data/Kelbrandt/Tornalux  - 1.0/Tornalux  - 1.0.sqlite" 'SELECT count(*) FROM Music')
    [ "$rows" = 0 ] || die "reset db left $rows songs in the database (a missed click?)"
    echo "   reset db:       $BUSY_S s (CPU $CPU_S s), $FIGURES; empty library at start: RSS $(mb "$EMPTY_KB") MB"
    stop_pid "$PID" TERM
    # Switches 2..8 (the first reload may settle), each row form apart: the
    # extended form's rows hold three texts more, so switches 3, 5 and 7
    # come back to a level of their own, 2, 4, 6 and 8 to the plain one.
    awk -v empty="$EMPTY_KB" -v reset="$RSS_KB" -v size="$size" -v rss="${rss[*]:1}" -v fds="${fds[*]:1}" '
        function verdict(ok) { return ok ? "ok" : "FAIL" }
        function spread(first, name,    i, lo, hi, goal) {
            lo = hi = r[first]
            for (i = first; i <= n; i += 2) { if (r[i] < lo) lo = r[i]; if (r[i] > hi) hi = r[i] }
            goal = 0.05 * lo > 8192 ? 0.05 * lo : 8192
            printf " %s %.1f MB (%.1f..%.1f, goal <= %.1f MB) %s;", name, (hi - lo) / 1024, lo / 1024,
                hi / 1024, goal / 1024, verdict(hi - lo <= goal)
        }
        BEGIN {
            n = split(rss, r, " "); split(fds, f, " ")
            flo = fhi = f[1]
            for (i = 2; i <= n; i++) { if (f[i] < flo) flo = f[i]; if (f[i] > fhi) fhi = f[i] }
            printf "   verdict %d songs: RSS spread over switches", size
            spread(1, "2, 4, 6, 8 (plain rows)")
            spread(2, "3, 5, 7 (extended rows)")
            printf " descriptors %d..%d %s;", flo, fhi, verdict(flo == fhi)
            printf " reset %+.1f MB beside the empty start (goal <= 10 MB) %s\n",
                (reset - empty) / 1024, verdict(reset - empty <= 10240)
        }'
done

[ "$PEERS" = 1 ] || { echo "== done; $(load)"; exit 0; }

# Step 2 runs the kit in a folder of its own, its library tree being ours.
PEER_ROOT=$WORK/peers
mkdir -p "$PEER_ROOT/tmux"
"$KIT/make-library.sh" "$PEER_SIZE" "$LIBS/lib-$PEER_SIZE" 2>>"$WORK/make-library.log"
for f in "" .stamp .manifest.tsv; do ln -s "$LIBS/lib-$PEER_SIZE$f" "$PEER_ROOT/lib-$PEER_SIZE$f"; done
# A display and a tmux server of this run's own, whatever else runs here.
display=190
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
export BENCH_ROOT=$PEER_ROOT RESULTS=$PEER_ROOT/results TORNALUX=$BINARY
export TORNALUX_DISPLAY=:$display TMUX_TMPDIR=$PEER_ROOT/tmux
echo "-- $PEER_SIZE songs beside cmus (the kit's bench-peers.sh, $RUNS run(s)); $(load)"
SUBJECTS="cmus tornalux" SIZES=$PEER_SIZE RUNS=$RUNS "$KIT/bench-peers.sh" >"$WORK/peers.log" 2>&1 ||
    die "bench-peers.sh failed (see $WORK/peers.log; KEEP=1 keeps it)"

# peer SUBJECT PHASE WHAT: "r MB after WHAT (t s)": the median resident set
# after the kit's timed PHASE and that PHASE's median time.
peer() {
    local samples=$RESULTS/$1-$PEER_SIZE-$2.samples json=$RESULTS/$1-$PEER_SIZE-$2.json
    if [ ! -s "$samples" ] || [ ! -s "$json" ]; then echo "(none: see $WORK/peers.log)"; return 0; fi
    printf '%s MB after %s (%s s)' "$(awk '{ print $1 / 1024 }' "$samples" | median | awk '{ printf "%.1f", $1 }')" \
        "$3" "$(hf_median "$json" | awk '{ printf "%.2f", $1 }')"
}
echo "   tornalux: RSS $(peer tornalux restart "a start"), $(peer tornalux scan "an import by a drop")" \
     "(goal <= 100 MB, below cmus)"
echo "   cmus:     RSS $(peer cmus restart "a restart"), $(peer cmus scan "its scan")"
echo "   songs after the scan and at the restart: $(awk '{ printf "%s%s %s/%s", (NR > 1 ? ", " : ""), $1, $3, $4 }' \
     "$RESULTS/checks.tsv")"

# Restarts on what the kit left: its adapters, with their state.
(
    # The adapters read N, LIB and ST, and find the kit's tools by HERE.
    # shellcheck disable=SC2034
    N=$PEER_SIZE LIB=$PEER_ROOT/lib-$PEER_SIZE HERE=$KIT
    # shellcheck source=/dev/null
    . "$KIT/common.sh"
    # shellcheck source=/dev/null
    . "$KIT/subjects/cmus.sh"
    # shellcheck source=/dev/null
    . "$KIT/subjects/tornalux.sh"
    [ -w /proc/sys/vm/drop_caches ] || die "cannot drop the page cache (not root?)"
    # shellcheck disable=SC2317  # called by name: "$mode"
    cold() { sync; echo 3 > /proc/sys/vm/drop_caches; }
    # shellcheck disable=SC2317
    warm() { :; }
    # Seconds from the start until the main window shows with the library,
    # the one-second splash included.
    tornalux_once() {
        local t0 splash_off main_on
        tornalux_stop
        "$1"
        read -r t0 _ splash_off main_on _ <<< "$(tl_start)"
        awk -v a="$t0" -v s="$splash_off" -v b="$main_on" 'BEGIN { printf "%.2f s (%.2f s after the splash)\n", b - a, b - s }'
    }
    cmus_once() {
        local t0
        cmus_stop
        "$1"
        t0=$(now)
        cmus_restart
        awk -v a="$t0" -v b="$(now)" 'BEGIN { printf "%.2f s\n", b - a }'
    }
    ST=$PEER_ROOT/state/tornalux-$N
    trap 'ST=$PEER_ROOT/state/tornalux-$N; tornalux_teardown; ST=$PEER_ROOT/state/cmus-$N; cmus_teardown' EXIT
    tl_xprobe >/dev/null
    tl_display
    [ -s "$(tl_db)" ] || die "no Tornalux database from the kit's run"
    # Each warm run follows a start of the same program, which filled the
    # page cache with what it reads.
    ST=$PEER_ROOT/state/tornalux-$N
    declare -A tl cm
    for mode in cold warm; do
        for _ in $(seq 1 "$RUNS"); do tl[$mode]+="${tl[$mode]:+, }$(tornalux_once "$mode")"; done
    done
    tornalux_stop
    # shellcheck disable=SC2034  # read by the cmus adapter
    ST=$PEER_ROOT/state/cmus-$N
    cmus_setup
    for mode in cold warm; do
        for _ in $(seq 1 "$RUNS"); do cm[$mode]+="${cm[$mode]:+, }$(cmus_once "$mode")"; done
    done
    cmus_stop
    echo "   cold restart (page cache dropped): tornalux ${tl[cold]}; cmus ${cm[cold]}"
    echo "   warm restart:                      tornalux ${tl[warm]}; cmus ${cm[warm]}"
    # The kit reads the resident set as soon as the table holds every row,
    # while the import still winds up (its probes go into the probe cache,
    # its freed pages back to the system): once more, until it is over.
    ST=$PEER_ROOT/state/tornalux-$N
    tornalux_scan_prepare
    tornalux_scan
    pid=$(tornalux_pid) || die "no Tornalux after the import"
    busy_until "$pid" "${EPOCHREALTIME//[!0-9]/}"
    figures "$pid"
    echo "   tornalux after an import by a drop is over: $FIGURES"
    tornalux_stop
)
echo "== done; $(load)"
