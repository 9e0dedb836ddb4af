#!/usr/bin/env bash
# Start-up and import figures of the whole program beside cmus and the machine's floor.
#   bench/bench-startup.sh BUILD_DIR
#
# 1. Warm: the shared kit's baseline.sh (the import floor: walk, last 128 bytes of each
#    file, the same number of inserts in one transaction) and bench-peers.sh (a real drop
#    until stored, a restart until the window shows the whole library) into one results
#    folder, with the load average before and after; then the restart split into its
#    phases (before the splash, the splash, after it).
# 2. Cold: COLD_RUNS starts of Tornalux on the library just measured, each after the song
#    files and the database are dropped from the page cache, against the floor on the same
#    cold files (open + a 4 KiB head read + a 128-byte tail read of each song, one thread).
#    The probe cache (below XDG_CACHE_HOME, by default BENCH_ROOT/cache) is dropped with them.
#    Only these files are dropped (POSIX_FADV_DONTNEED), never the whole cache: the machine
#    may be shared, and directory entries and inodes stay cached ("partly cold").
#
# SIZES ("10000"), SUBJECTS ("cmus mpd tornalux"), RUNS (5), COLD_RUNS (3),
# BENCH_ROOT (/tmp/tornalux-startup-bench), TORNALUX_DISPLAY (:91, a display of its own) and KIT (the shared
# kit, ../shared/bench next to the project) can be set in the environment. Figures from
# one run only compare with each other: note the load averages.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD=$(cd "${1:?build folder}" && pwd)
KIT=$(cd "${KIT:-$HERE/../../shared/bench}" && pwd)
export BENCH_ROOT=${BENCH_ROOT:-/tmp/tornalux-startup-bench}
export SIZES=${SIZES:-10000} RUNS=${RUNS:-5}
export SUBJECTS=${SUBJECTS:-"cmus mpd tornalux"}
export TORNALUX=$BUILD/tornalux
export TORNALUX_DISPLAY=${TORNALUX_DISPLAY:-:91}
# The probe cache of the runs' own (the kit sets only the data home).
export XDG_CACHE_HOME=${XDG_CACHE_HOME:-$BENCH_ROOT/cache}
COLD_RUNS=${COLD_RUNS:-3}
export RESULTS=${RESULTS:-$BENCH_ROOT/results/run-$(date +%Y%m%d-%H%M%S)}
mkdir -p "$RESULTS"

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$KIT/baseline.sh" >/dev/null
"$KIT/bench-peers.sh"
echo "load average after the warm runs: $(cut -d' ' -f1-3 /proc/loadavg)"

# The shared adapter drives Tornalux; its functions want these.
# shellcheck source=/dev/null
. "$KIT/common.sh"
HERE=$KIT
# shellcheck source=/dev/null
. "$KIT/subjects/tornalux.sh"

phases() { # FILE: median seconds of each start phase
    "$PY" - "$1" <<'PYEOF'
import statistics as st, sys
rows = [list(map(float, l.split()[:4])) for l in open(sys.argv[1]) if len(l.split()) >= 4]
m = st.median
if rows:
    print("%d starts, medians: exec to window %.3f s, minus the 1 s splash %.3f s; before the splash %.3f s, "
          "splash shown %.3f s, after the splash %.3f s" % (len(rows), m([r[3] - r[0] for r in rows]),
          m([r[3] - r[0] - 1 for r in rows]), m([r[1] - r[0] for r in rows]),
          m([r[2] - r[1] for r in rows]), m([r[3] - r[2] for r in rows])))
PYEOF
}

# Drops the song files and the database files from the page cache.
evict() { # DIR FILE...
    "$PY" - "$@" <<'PYEOF'
import os, sys
def drop(path):
    try:
        fd = os.open(path, os.O_RDONLY)
    except OSError:
        return
    try:
        os.fsync(fd)
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    finally:
        os.close(fd)
for root in sys.argv[1:]:
    if os.path.isdir(root):
        for folder, _, names in os.walk(root):
            for name in names:
                drop(os.path.join(folder, name))
    else:
        drop(root)
PYEOF
}

FLOOR_SRC=$BENCH_ROOT/bin/headtail.c FLOOR=$BENCH_ROOT/bin/headtail
mkdir -p "$BENCH_ROOT/bin"
cat > "$FLOOR_SRC" <<'CEOF'
/* headtail DIR: open every regular file below DIR, read 4 KiB at its head and its last
   128 bytes, close it: what a start-up probe cannot do without. */
#define _XOPEN_SOURCE 700
#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
static long files;
static int visit(const char *path, const struct stat *sb, int type, struct FTW *ftw)
{
    (void)ftw;
    if (type != FTW_F || !S_ISREG(sb->st_mode) || sb->st_size < 128)
        return 0;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char head[4096], tail[128];
    if (pread(fd, head, sizeof head, 0) > 0 && pread(fd, tail, sizeof tail, sb->st_size - 128) == 128)
        files++;
    close(fd);
    return 0;
}
int main(int argc, char **argv)
{
    if (argc != 2 || nftw(argv[1], visit, 64, FTW_PHYS) != 0)
        return 1;
    printf("%ld\n", files);
    return 0;
}
CEOF
gcc -O2 -Wall -o "$FLOOR" "$FLOOR_SRC"

for N in $SIZES; do
    LIB=$BENCH_ROOT/lib-$N ST=$BENCH_ROOT/state/tornalux-$N
    [ -s "$(tl_db)" ] || { echo "no Tornalux database for $N songs (did bench-peers run tornalux?)" >&2; continue; }
    tornalux_setup
    : > "$ST/phases-cold.tsv"
    : > "$ST/floor-cold.txt"
    for run in $(seq "$COLD_RUNS"); do
        tornalux_stop
        evict "$LIB" "$(tl_db)" "$(tl_db)-wal" "$(tl_db)-shm" "$XDG_CACHE_HOME"
        tl_start >> "$ST/phases-cold.tsv"
        tornalux_stop
        evict "$LIB"
        start=$(now)
        "$FLOOR" "$LIB" >/dev/null
        echo "$(now) $start" | awk '{printf "%.3f\n", $1 - $2}' >> "$ST/floor-cold.txt"
    done
    tornalux_teardown
    echo "== $N songs, warm restarts: $(phases "$ST/phases-restart.tsv")"
    echo "== $N songs, cold starts:   $(phases "$ST/phases-cold.tsv")"
    echo "== $N songs, cold floor (open + head + tail of each song): median $(median < "$ST/floor-cold.txt") s" \
         "of $(tr '\n' ' ' < "$ST/floor-cold.txt")"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
