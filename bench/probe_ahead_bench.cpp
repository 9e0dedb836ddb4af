// Read-ahead probe figures: ProbeAhead (stamp and probe, as the folder scan's
// and the start-up load's workers call it) on every song file of a tree,
// warm cache, one thread.
//
//   probe_ahead_bench TREE [ROUNDS]
//
// Prints the CPU time per file of the best round.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ProbeAhead.h"
#include "songs/SongFileWalk.h"

namespace {

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TREE [ROUNDS]\n", argv[0]);
        return 2;
    }
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    std::vector<std::string> paths;
    WalkSongFiles(argv[1], SplitExtensions("mp3,wma,wav,ogg"),
                  [&](const std::string& folder, const std::string& name) {
                      paths.push_back(folder + name);
                      return true;
                  });
    double best = 1e9;
    std::size_t probed = 0;
    for (int round = 0; round < rounds; ++round) {
        const double start = ThreadCpuSeconds();
        probed = 0;
        for (const std::string& path : paths)
            probed += ProbeAhead(path).Probed ? 1 : 0;
        best = std::min(best, ThreadCpuSeconds() - start);
    }
    std::printf("%zu files, %zu probed, best of %d rounds: %.2f us CPU per file\n", paths.size(),
                probed, rounds, best * 1e6 / std::max<std::size_t>(paths.size(), 1));
    return 0;
}
