#!/usr/bin/env bash
# Builds and runs the probe fuzzer (clang, libFuzzer + AddressSanitizer):
# our header readers and TagLib's fallback, as a file on disk meets them.
#   bench/fuzz.sh [seconds]   default 600; crashes land in tests/fuzz/regressions/
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SECONDS_TO_RUN=${1:-600}
OUT=${TORNALUX_FUZZ_DIR:-$ROOT/build-fuzz}
mkdir -p "$OUT/corpus"

FLAGS=$(pkg-config --cflags --libs taglib)
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address -I"$ROOT" \
  "$ROOT/tests/fuzz/ProbeFuzzer.cpp" "$ROOT/engine/Probe.cpp" "$ROOT/engine/SongBytesStream.cpp" \
  "$ROOT/engine/HeadTailFile.cpp" "$ROOT/engine/HeaderProbe.cpp" "$ROOT/engine/Mp3Headers.cpp" \
  "$ROOT/engine/WavHeaders.cpp" "$ROOT/engine/OggVorbisHeaders.cpp" "$ROOT/engine/AsfHeaders.cpp" $FLAGS -o "$OUT/probe_fuzzer"

# Seeds: a real file of each kind, prefixed by its extension byte (see FuzzInput.h).
if command -v ffmpeg >/dev/null && [ ! -e "$OUT/corpus/seed-mp3" ]; then
  i=0
  for ext in mp3 ogg wma wav; do
    ffmpeg -nostdin -v error -f lavfi -i "sine=frequency=440:duration=0.3" -y "$OUT/seed.$ext" || continue
    { printf "\\x$(printf %02x $i)"; head -c 4096 "$OUT/seed.$ext"; printf 'TAG%125s' ''; } > "$OUT/corpus/seed-$ext"
    i=$((i + 1))
  done
fi
cp -n "$ROOT"/tests/fuzz/regressions/* "$OUT/corpus/" 2>/dev/null || true

cd "$OUT"
"$OUT/probe_fuzzer" -max_total_time="$SECONDS_TO_RUN" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$ROOT/tests/fuzz/regressions/" "$OUT/corpus"
