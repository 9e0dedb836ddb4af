#!/usr/bin/env bash
# Library store figures on generated music trees: import rows per second,
# LoadLibrary against a raw-I/O baseline of the same run, memory per song.
#   bench-store.sh BUILD_DIR      (STORE_SIZES="10000 100000", BENCH_ROOT=/tmp/bench)
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD=${1:?build folder}
SIZES=${STORE_SIZES:-"10000 100000"}
ROOT=${BENCH_ROOT:-/tmp/bench}
KIT=${KIT:-$HERE/../../shared/bench}
MAKE_LIBRARY=${MAKE_LIBRARY:-$KIT/make-library.sh}
for n in $SIZES; do
  echo "-- $n songs"
  "$MAKE_LIBRARY" "$n" "$ROOT/library-$n" >&2
  "$BUILD/bench/store_load_bench" "$ROOT/library-$n" "$ROOT/store-data-$n"
done
