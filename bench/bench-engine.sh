#!/usr/bin/env bash
# Engine figures: stream creation against raw file access per format,
# 100,000 idle streams, and CPU while an MP3 plays through SDL's dummy output.
# Usage: bench/bench-engine.sh <build folder> [play seconds, default 30]
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD=$(cd "${1:?build folder}" && pwd)
PLAY_SECONDS=${2:-30}
WORK=${ENGINE_BENCH_DIR:-/tmp/tornalux-engine-bench}
mkdir -p "$WORK"
command -v ffmpeg >/dev/null || { echo "bench-engine: needs ffmpeg (apt-get install ffmpeg)" >&2; exit 1; }

# Three-minute songs of each format, music-like (tone over pink noise),
# with an ID3v1 block at the end as in a real library.
make_song() {  # name, ffmpeg output options...
  local out=$WORK/$1; shift
  [ -s "$out" ] && return 0
  ffmpeg -nostdin -v error -f lavfi -i "sine=frequency=330:duration=180" \
    -f lavfi -i "anoisesrc=color=pink:amplitude=0.05:duration=180" \
    -filter_complex "[0:a][1:a]amix=inputs=2:normalize=0,volume=0.6" -ac 2 -ar 44100 \
    -metadata title="Bench Song" -metadata artist="Bench Artist" "$@" -y "$out"
  case "$out" in *.mp3) ;; *) printf 'TAG%-30s%-30s%-30s%-4s%-30s\x11' "Bench Song" "Bench Artist" "Album" 2024 "" >> "$out" ;; esac
}
make_song song.mp3 -c:a libmp3lame -b:a 128k -id3v2_version 3 -write_id3v1 1
make_song song.ogg -c:a libvorbis -q:a 4
make_song song.wma -c:a wmav2 -b:a 128k
make_song song.wav -c:a pcm_s16le

echo "-- stream create + length + tags vs raw open+fstat+read 4 KB+last 128 bytes+close (warm, median)"
"$BUILD/bench/engine_create_bench" "$WORK"/song.mp3 "$WORK"/song.ogg "$WORK"/song.wma "$WORK"/song.wav

echo "-- 100,000 idle streams over a generated library"
LIBRARY=$WORK/library
# The shared library generator when present (MAKE_LIBRARY overrides), else the four songs.
KIT=${KIT:-$HERE/../../shared/bench}
MAKE_LIBRARY=${MAKE_LIBRARY:-$KIT/make-library.sh}
if [ -x "$MAKE_LIBRARY" ]; then
  "$MAKE_LIBRARY" 2000 "$LIBRARY" >/dev/null
  mapfile -d '' FILES < <(find "$LIBRARY" -type f -print0)
else
  FILES=("$WORK"/song.mp3 "$WORK"/song.ogg "$WORK"/song.wma "$WORK"/song.wav)
fi
"$BUILD/bench/engine_streams_bench" 100000 "${FILES[@]}"

echo "-- CPU while a 128 kbps MP3 plays through SDL_AUDIODRIVER=dummy for $PLAY_SECONDS s"
SDL_AUDIODRIVER=dummy "$BUILD/bench/engine_play_bench" "$WORK/song.mp3" "$PLAY_SECONDS"
