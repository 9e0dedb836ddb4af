#!/usr/bin/env bash
# Import figures: a generated tree of SIZE songs dropped on the shown window
# (offscreen), then dropped again (all skipped), then the same tree dropped
# onto a library that already holds PRELOAD songs.
#   bench/bench-import.sh BUILD_DIR
# SIZE (10000), PRELOAD (100000), BENCH_ROOT (/tmp/tornalux-import-bench) and
# KIT (the shared bench tools) or MAKE_LIBRARY (its make-library.sh) can be set
# in the environment; TREE names an already generated tree to use instead.
set -euo pipefail
BUILD=${1:?build folder}
SIZE=${SIZE:-10000}
PRELOAD=${PRELOAD:-100000}
ROOT=${BENCH_ROOT:-/tmp/tornalux-import-bench}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
KIT=${KIT:-$HERE/../../shared/bench}
MAKE_LIBRARY=${MAKE_LIBRARY:-$KIT/make-library.sh}
PROGRAM="$BUILD/bench/import_bench"
[ -x "$PROGRAM" ] || { echo "no $PROGRAM: build with -DTORNALUX_BENCH=ON" >&2; exit 1; }

mkdir -p "$ROOT"
if [ -z "${TREE:-}" ]; then
  TREE="$ROOT/lib$SIZE"
  "$MAKE_LIBRARY" "$SIZE" "$TREE" >&2
fi

run() {
  local data
  data=$(mktemp -d "$ROOT/data.XXXXXX")
  XDG_DATA_HOME="$data" XDG_CACHE_HOME="$data/cache" QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$PROGRAM" "$@"
  rm -rf "$data"
}

echo "-- $TREE onto an empty library"
run "$TREE"
echo "-- $TREE onto a library of $PRELOAD"
run "$TREE" "$PRELOAD"
