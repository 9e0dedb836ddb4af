#!/usr/bin/env bash
# "reset db" and the Delete key on large libraries, through the shown window
# (offscreen): see reset_bench.cpp.
#   bench/bench-reset.sh BUILD_DIR
# RESET_SIZES ("10000 100000"), DELETES (20) and BENCH_ROOT (/tmp/bench) can
# be set; RESET_BENCH_BEFORE names another reset_bench (for instance one
# built from main) run on BEFORE_SIZES (default "10000") in the same run.
set -euo pipefail
BUILD=$(cd "${1:?build folder}" && pwd)
SIZES=${RESET_SIZES:-"10000 100000"}
ROOT=${BENCH_ROOT:-/tmp/bench}
PROGRAM="$BUILD/bench/reset_bench"
[ -x "$PROGRAM" ] || { echo "no $PROGRAM: build with -DTORNALUX_BENCH=ON" >&2; exit 1; }
mkdir -p "$ROOT"

run() {  # program size
    local data
    data=$(mktemp -d "$ROOT/reset.XXXXXX")
    echo "-- $1 with $2 songs, load average $(cut -d' ' -f1-3 /proc/loadavg)"
    XDG_DATA_HOME="$data" XDG_CACHE_HOME="$data/cache" QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$1" "$2" "${DELETES:-20}"
    rm -rf "$data"
}

for size in $SIZES; do
    run "$PROGRAM" "$size"
done
if [ -n "${RESET_BENCH_BEFORE:-}" ]; then
    for size in ${BEFORE_SIZES:-10000}; do
        run "$RESET_BENCH_BEFORE" "$size"
    done
fi
