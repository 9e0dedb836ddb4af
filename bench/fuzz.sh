#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UBSan) and runs them
# one after another, sharing the time evenly:
#   probe   the header readers and TagLib's fallback on a file's bytes
#   decode  a damaged file played through the engine to its end (or 5 s)
#   scan    a folder tree in memory (damaged names, deep paths, links) walked
#           and dropped twice; the replay also drops it as a real tree
#   load    a damaged library database loaded at start-up
#   cache   a damaged probe cache read at start-up
#
#   bench/fuzz.sh [SECONDS] [TARGET...]   default 600 s over all five
#
# Fork mode: a crash, a timeout or an input past the memory limit is saved
# and the run goes on to its end. Findings land in
# $OUT/findings/<date-time>/<target>/ (the run names the folder);
# a finding worth keeping goes into tests/fuzz/regressions/ (the probe's at
# the top, the others in their own folder), where `./dev test` replays it.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SECONDS_TO_RUN=${1:-600}
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=(probe decode scan load cache)
OUT=${TORNALUX_FUZZ_DIR:-$ROOT/build-fuzz}
JOBS=${TORNALUX_FUZZ_JOBS:-1}
# Per input: no single allocation and no growth of the process past 64 MB
# over what the target needs at rest (measured when the target starts, over
# its corpus) and the freed memory AddressSanitizer holds back.
MEMORY_MB=64
QUARANTINE_MB=16
TIMEOUT_S=10

for target in "${TARGETS[@]}"; do
  case "$target" in probe | decode | scan | load | cache) ;; *) echo "unknown fuzz target: $target" >&2; exit 2 ;; esac
done

SANITIZE="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-sanitize=vptr"
cmake -S "$ROOT" -B "$OUT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$SANITIZE" -DCMAKE_CXX_FLAGS="$SANITIZE" \
  -DTORNALUX_TESTS=OFF -DTORNALUX_FUZZ=ON >/dev/null
cmake --build "$OUT/build" --target $(printf '%s_fuzzer ' "${TARGETS[@]}")

# Seeds: short real songs of each kind, as the probe (extension byte first)
# and the decoder (extension byte, seek byte) read an input.
seed_songs() {
  local corpus=$OUT/corpus i=0
  mkdir -p "$corpus/probe" "$corpus/decode" "$OUT/seeds"
  command -v ffmpeg >/dev/null || return 0
  for ext in mp3 ogg wma wav; do
    [ -e "$OUT/seeds/seed.$ext" ] ||
      ffmpeg -nostdin -v error -f lavfi -i "sine=frequency=440:duration=0.3" -y "$OUT/seeds/seed.$ext" || continue
    local byte="\\$(printf %03o $i)"
    { printf "$byte"; head -c 4096 "$OUT/seeds/seed.$ext"; printf 'TAG%125s' ''; } > "$corpus/probe/seed-$ext"
    { printf "$byte\\200"; cat "$OUT/seeds/seed.$ext"; } > "$corpus/decode/seed-$ext"
    i=$((i + 1))
  done
}
seed_songs

max_len() {
  case "$1" in
    scan) echo 4096 ;;
    *) echo 65536 ;;
  esac
}

# libFuzzer's status lines read "#RUNS: cov: C ft: F corp: N/SIZE ... oom/timeout/crash: O/T/C ...".
summary_line() {
  local target=$1 log=$2 findings=$3
  local last
  last=$(grep -E '^#[0-9]+: cov:' "$log" | tail -n 1 || true)
  local runs=${last%%:*}
  runs=${runs#\#}
  local cov ft corp oomtc
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
  corp=$(sed -nE 's/.* corp: ([0-9]+).*/\1/p' <<<"$last")
  oomtc=$(sed -nE 's/.* oom\/timeout\/crash: ([0-9]+\/[0-9]+\/[0-9]+).*/\1/p' <<<"$last")
  local found
  found=$(find "$findings" -type f | wc -l)
  printf '%-7s runs %-10s cov %-6s ft %-7s corpus %-6s oom/timeout/crash %-9s findings %s\n' \
    "$target" "${runs:-0}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "${oomtc:-0/0/0}" "$found"
}

SHARE=$((SECONDS_TO_RUN / ${#TARGETS[@]}))
[ "$SHARE" -lt 1 ] && SHARE=1
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
# The quarantine keeps freed memory for use-after-free checks; a small one
# keeps the resident size close to what the code under test really holds.
# Short allocation stacks: AddressSanitizer keeps every distinct one for good,
# and over fuzzed inputs deep ones grew the process by about 2.6 KB a run
# (with the heap flat) until the memory limit fired on an empty input. The
# regression replay under `./dev test-asan` gives whole stacks.
export ASAN_OPTIONS=quarantine_size_mb=$QUARANTINE_MB:malloc_context_size=2:detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
RUN_FINDINGS=$OUT/findings/$(date -u +%Y%m%d-%H%M%S)
SUMMARY=()
TOTAL_FINDINGS=0
for target in "${TARGETS[@]}"; do
  binary=$OUT/build/tests/fuzz/${target}_fuzzer
  corpus=$OUT/corpus/$target
  findings=$RUN_FINDINGS/$target
  kept=$ROOT/tests/fuzz/regressions
  [ "$target" = probe ] || kept=$kept/$target
  mkdir -p "$corpus" "$findings" "$OUT/tmp"
  # What the target holds at rest: its peak size over its corpus read once
  # (the fuzzer keeps the corpus and its coverage tables in memory).
  rest_mb=$(cd "$OUT" && TMPDIR=$OUT/tmp "$binary" -runs=0 -print_final_stats=1 "$corpus" "$kept" 2>&1 |
    sed -nE 's/^stat::peak_rss_mb: *([0-9]+).*/\1/p')
  rss_limit=$(( ${rest_mb:-0} + QUARANTINE_MB + MEMORY_MB ))
  log=$OUT/$target.log
  command=("$binary" "-fork=$JOBS" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1
    "-timeout=$TIMEOUT_S" "-rss_limit_mb=$rss_limit" "-malloc_limit_mb=$MEMORY_MB"
    "-max_len=$(max_len "$target")" "-max_total_time=$SHARE" -print_final_stats=1
    "-artifact_prefix=$findings/" "$corpus" "$kept")
  echo "== $target: ${SHARE} s, at rest ${rest_mb} MB, limit ${rss_limit} MB"
  echo "   ${command[*]}"
  # Fork mode merges what it finds into the first folder, the work corpus.
  (cd "$OUT" && TMPDIR=$OUT/tmp "${command[@]}" >"$log" 2>&1) || true
  grep -E '^#[0-9]+: cov:' "$log" | tail -n 3 | sed 's/^/   /' || true
  SUMMARY+=("$(summary_line "$target" "$log" "$findings")")
  TOTAL_FINDINGS=$((TOTAL_FINDINGS + $(find "$findings" -type f | wc -l)))
done
rm -rf "$OUT/tmp"

echo
echo "Fuzz summary ($SECONDS_TO_RUN s; logs in $OUT/<target>.log):"
printf '  %s\n' "${SUMMARY[@]}"
echo "Findings: $TOTAL_FINDINGS, in $RUN_FINDINGS/"
[ "$TOTAL_FINDINGS" -eq 0 ]
