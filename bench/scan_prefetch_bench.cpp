// The folder scan's worker on its own: SongFileWalker walks and probes a
// tree while this thread takes the files in order, as the scan does, and
// spends a set time on each (the scan's storing and showing).
//
//   scan_prefetch_bench TREE [MICROSECONDS_PER_FILE] [ROUNDS]
//
// Prints, for the round with the least process CPU, the CPU of the whole
// process and of the taking thread, the wall time and how many files came
// with a usable probe.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "songs/SongFileWalk.h"
#include "songs/SongFileWalker.h"

namespace {

double Seconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// Busy, as the scan is, rather than asleep.
void Spin(double seconds)
{
    const double until = Seconds(CLOCK_THREAD_CPUTIME_ID) + seconds;
    while (Seconds(CLOCK_THREAD_CPUTIME_ID) < until) {
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TREE [MICROSECONDS_PER_FILE] [ROUNDS]\n", argv[0]);
        return 2;
    }
    const double perFile = (argc > 2 ? std::atof(argv[2]) : 20) / 1e6;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    double bestProcess = 1e9, bestScan = 0, bestWall = 0;
    std::size_t files = 0, usable = 0;
    for (int round = 0; round < rounds; ++round) {
        const double process0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        const double scan0 = Seconds(CLOCK_THREAD_CPUTIME_ID);
        const double wall0 = Seconds(CLOCK_MONOTONIC);
        files = usable = 0;
        {
            SongFileWalker ahead(argv[1], SplitExtensions("mp3,wma,wav,ogg"));
            while (const std::optional<SongFileWalker::SongFile> file = ahead.Next()) {
                ++files;
                usable += ahead.UsableProbe(*file) != nullptr ? 1 : 0;
                Spin(perFile);
            }
        }
        const double process = Seconds(CLOCK_PROCESS_CPUTIME_ID) - process0;
        if (process < bestProcess) {
            bestProcess = process;
            bestScan = Seconds(CLOCK_THREAD_CPUTIME_ID) - scan0;
            bestWall = Seconds(CLOCK_MONOTONIC) - wall0;
        }
    }
    std::printf(
        "%zu files, %zu with a usable probe; best of %d rounds: process %.3f s CPU, "
        "scan thread %.3f s CPU (%.3f s of it busy on the files), wall %.3f s\n",
        files, usable, rounds, bestProcess, bestScan, perFile * files, bestWall);
    return 0;
}
