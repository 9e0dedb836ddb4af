// How many song files of a tree a probe reads beyond the head and tail the
// file is opened with (a walk over a chained Ogg's pages, FFmpeg decoding
// the first packets, a count of MPEG frames), and what each of those costs,
// warm cache.
//
//   probe_checks_bench PATH...
//
// Each PATH is a tree (every song file in it is probed once) or a single
// file. Prints the count per tree and, for every file read beyond its head
// and tail, how many reads went there, the best wall time of five probes
// of it and of FFmpeg's decode check alone, and what the probe said.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/DecodeCheck.h"
#include "engine/FFmpegLibrary.h"
#include "engine/HeadTailFile.h"
#include "engine/Probe.h"
#include "songs/SongFileWalk.h"
#include "tests/support/HeadTailWatch.h"

namespace {

// Reads a probe of `path` made outside the file's head and tail.
int ReadsBeyondHeadAndTail(const std::string& path)
{
    HeadTailFile file(path);
    if (!file.IsOpen())
        return 0;
    HeadTailWatch watch(file);
    (void)ProbeSongBytes(watch, path);
    return watch.ReadsElsewhere;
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
        std::vector<std::pair<std::string, int>> checked;
        for (const std::string& path : paths)
            if (const int reads = ReadsBeyondHeadAndTail(path))
                checked.emplace_back(path, reads);
        std::printf("%s: %zu files, %zu read beyond their head and tail\n", argv[i], paths.size(),
                    checked.size());
        for (const auto& [name, reads] : checked) {
            const std::string& path = name;  // for the lambdas below
            const ProbeResult probed = ProbeFile(path);
            const double probe = BestMilliseconds([&] { (void)ProbeFile(path); });
            const double check = BestMilliseconds([&] {
                HeadTailFile file(path);
                (void)DecodesFirstPackets(file, path);
            });
            std::printf(
                "  %d reads, %.2f ms (FFmpeg's decode check alone %.2f ms)  error %d, %.3f s  %s\n",
                reads, probe, check, probed.ErrorCode,
                probed.SampleRate ? double(probed.LengthFrames) / probed.SampleRate : 0.0,
                path.c_str());
        }
    }
    return 0;
}
