// How many song files of a tree need more than the header readers' reads
// (a walk over a chained Ogg's pages, FFmpeg decoding the first packets),
// and what each of those costs, warm cache.
//
//   probe_checks_bench PATH...
//
// Each PATH is a tree (every song file in it is probed once) or a single
// file. Prints the counts per tree and, for every file that needed a
// check, the best wall time of five probes of it and of FFmpeg's decode
// check alone, and what the probe said.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/DecodeCheck.h"
#include "engine/FFmpegLibrary.h"
#include "engine/HeadTailFile.h"
#include "engine/Probe.h"
#include "engine/ProbeCounters.h"
#include "songs/SongFileWalk.h"

namespace {

uint64_t ChecksSoFar()
{
    return ProbeCounts().ChainWalks.load() + ProbeCounts().DecodeChecks.load();
}

// The best wall time of five runs of `work`.
template <typename Work>
double BestMilliseconds(Work work)
{
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - start)
                                  .count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH...\n", argv[0]);
        return 2;
    }
    // FFmpeg's libraries load once per run, at the first check; that cost is
    // the decoder's first song's anyway and is left out of the figures.
    (void)FFmpeg();
    for (int i = 1; i < argc; ++i) {
        std::vector<std::string> paths;
        struct stat info {};
        if (::stat(argv[i], &info) == 0 && S_ISDIR(info.st_mode))
            WalkSongFiles(argv[i], SplitExtensions("mp3,wma,wav,ogg"),
                          [&](const std::string& folder, const std::string& name) {
                              paths.push_back(folder + name);
                              return true;
                          });
        else
            paths.push_back(argv[i]);
        const uint64_t walksBefore = ProbeCounts().ChainWalks.load();
        const uint64_t checksBefore = ProbeCounts().DecodeChecks.load();
        std::vector<std::string> checked;
        for (const std::string& path : paths) {
            const uint64_t before = ChecksSoFar();
            (void)ProbeFile(path);
            if (ChecksSoFar() != before)
                checked.push_back(path);
        }
        std::printf(
            "%s: %zu files, %zu needed more than the header readers (%llu chain walks, "
            "%llu FFmpeg checks)\n",
            argv[i], paths.size(), checked.size(),
            static_cast<unsigned long long>(ProbeCounts().ChainWalks.load() - walksBefore),
            static_cast<unsigned long long>(ProbeCounts().DecodeChecks.load() - checksBefore));
        for (const std::string& path : checked) {
            const ProbeResult probed = ProbeFile(path);
            const double probe = BestMilliseconds([&] { (void)ProbeFile(path); });
            const double check = BestMilliseconds([&] {
                HeadTailFile file(path);
                (void)DecodesFirstPackets(file, path);
            });
            std::printf("  %.2f ms (FFmpeg's decode check alone %.2f ms)  error %d, %.3f s  %s\n",
                        probe, check, probed.ErrorCode,
                        probed.SampleRate ? double(probed.LengthFrames) / probed.SampleRate : 0.0,
                        path.c_str());
        }
    }
    return 0;
}
