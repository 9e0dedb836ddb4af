#!/usr/bin/env bash
# Restarts of Tornalux beside cmus on one library, warm and after a reboot's worth of cold:
#   bench/bench-cold-restart.sh BINARY... 
# Each BINARY is a tornalux executable (today's and a new one, say); each restarts on its own
# copy of one database of every song of the tree, with a cache home of its own. cmus restarts
# on the library and cache its own scan left (made once, untimed). A run starts each subject
# once warm (its files cached by the run before) and once cold: right before a cold start
# the whole page cache is dropped (sync; echo 3 > /proc/sys/vm/drop_caches: root only, and it
# affects the whole machine). Figures: seconds from exec until Tornalux's main window is
# viewable (the library loaded; the 1 s splash included) or cmus answers with its library.
#
# TREE (/tmp/libs/lib-100000, made with the shared kit's make-library.sh when missing),
# RUNS (3), BENCH_ROOT (/tmp/tornalux-cold-bench), TORNALUX_DISPLAY (:93), KIT (the shared
# kit, ../shared/bench next to the project).
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ $# -ge 1 ] || { sed -n '2,3p' "$0" >&2; exit 2; }
BINARIES=()
for b in "$@"; do BINARIES+=("$(cd "$(dirname "$b")" && pwd)/$(basename "$b")"); done
KIT=$(cd "${KIT:-$HERE/../../shared/bench}" && pwd)
export BENCH_ROOT=${BENCH_ROOT:-/tmp/tornalux-cold-bench}
export TORNALUX_DISPLAY=${TORNALUX_DISPLAY:-:93}
TREE=${TREE:-/tmp/libs/lib-100000}
RUNS=${RUNS:-3}
N=$(basename "$TREE" | sed 's/[^0-9]//g')
mkdir -p "$BENCH_ROOT"
[ -d "$TREE" ] || "$KIT/make-library.sh" "$N" "$TREE"

# shellcheck source=/dev/null
. "$KIT/common.sh"
HERE_BENCH=$HERE
HERE=$KIT
LIB=$TREE
# shellcheck source=/dev/null
. "$KIT/subjects/tornalux.sh"
# shellcheck source=/dev/null
. "$KIT/subjects/cmus.sh"
# shellcheck source=/dev/null
. "$HERE_BENCH/desktop.sh"

drop_caches() { sync; echo 3 > /proc/sys/vm/drop_caches; }

# One state folder per Tornalux binary, each with the same database.
ST=$BENCH_ROOT/state/db
library_db "$ST/data" "$TREE"
DB=$(tl_db)
for i in "${!BINARIES[@]}"; do
    st=$BENCH_ROOT/state/tornalux-$i
    rm -rf "$st" && mkdir -p "$st/data/Kelbrandt/Tornalux  - 1.0"
    cp "$DB" "$st/data/Kelbrandt/Tornalux  - 1.0/"
done

ST=$BENCH_ROOT/state/cmus
mkdir -p "$ST"
cmus_setup
if [ ! -s "$ST/home/cache" ]; then
    log "cmus: first scan of $TREE (untimed)"
    cmus_scan_prepare
    cmus_scan
    cmus_stop
fi

ST=$BENCH_ROOT/state/tornalux-0 TORNALUX=${BINARIES[0]}
tornalux_setup

# INDEX|cmus: prints the seconds until it answers with its library, and for Tornalux those
# until its splash shows and from the splash's end until the main window shows.
start_subject() {
    local t0 on off t1
    if [ "$1" = cmus ]; then
        ST=$BENCH_ROOT/state/cmus
        t0=$(now); cmus_start; cmus_wait_ready; t1=$(now)
        on=$t0 off=$t1
    else
        ST=$BENCH_ROOT/state/tornalux-$1 TORNALUX=${BINARIES[$1]}
        read -r t0 on off t1 _ <<< "$(XDG_CACHE_HOME=$ST/cache tl_start)"
    fi
    awk -v t0="$t0" -v on="$on" -v off="$off" -v t1="$t1" \
        'BEGIN{printf "%.3f\t%.3f\t%.3f\n", t1 - t0, on - t0, t1 - off}'
}

stop_subject() {
    if [ "$1" = cmus ]; then ST=$BENCH_ROOT/state/cmus; cmus_stop
    else ST=$BENCH_ROOT/state/tornalux-$1; tornalux_stop; fi
}

SUBJECTS=("${!BINARIES[@]}" cmus)
OUT=$BENCH_ROOT/results-$(date +%Y%m%d-%H%M%S).tsv
echo -e "mode\trun\tsubject\ttotal_s\tto_splash_s\tafter_splash_s" > "$OUT"
name_of() { if [ "$1" = cmus ]; then echo cmus; else echo "${BINARIES[$1]}"; fi; }
# Warm: a first start of each reads its files and writes what its restarts use (Tornalux's
# probe cache); then the warm restarts, one subject after another.
for s in "${SUBJECTS[@]}"; do start_subject "$s" >/dev/null; stop_subject "$s"; done
for run in $(seq "$RUNS"); do
    for s in "${SUBJECTS[@]}"; do
        figures=$(start_subject "$s"); stop_subject "$s"
        echo -e "warm\t$run\t$(name_of "$s")\t$figures" | tee -a "$OUT"
    done
done
for run in $(seq "$RUNS"); do
    for s in "${SUBJECTS[@]}"; do
        drop_caches
        figures=$(start_subject "$s"); stop_subject "$s"
        echo -e "cold\t$run\t$(name_of "$s")\t$figures" | tee -a "$OUT"
    done
done
ST=$BENCH_ROOT/state/cmus; cmus_teardown
ST=$BENCH_ROOT/state/tornalux-0; tornalux_teardown
echo "medians, from $OUT (cmus: total only):"
"$PY" - "$OUT" <<'PYEOF'
import statistics as st, sys, collections
rows = collections.defaultdict(list)
for line in list(open(sys.argv[1]))[1:]:
    mode, run, name, *figures = line.rstrip("\n").split("\t")
    rows[(name, mode)].append([float(f) for f in figures])
for (name, mode), values in rows.items():
    m = [st.median(v[i] for v in values) for i in range(3)]
    print("  %-45s %s  total %.3f s  to the splash %.3f s  after it %.3f s  (%d runs)"
          % (name, mode, m[0], m[1], m[2], len(values)))
PYEOF
