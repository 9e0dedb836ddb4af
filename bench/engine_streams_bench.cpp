// Many idle streams: creates N streams over the given files (cycled) and
// reports open descriptors and resident memory per stream.
//   engine_streams_bench N FILE...
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/ProcessFigures.h"
#include "engine/Engine.h"
#include "engine/ManualOutput.h"

// Measures what a stream costs while it merely exists: a warm-up pass opens each file once, then
// the loop opens the requested number and drops the handles, so nothing is freed before the second
// reading of descriptors and memory.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s N FILE...\n", argv[0]);
        return 2;
    }
    const long count = std::atol(argv[1]);
    if (!EngineInitManual(44100))
        return 1;
    // Warm the files and the engine's code paths first.
    for (int i = 2; i < argc; ++i)
        BASS_StreamCreateFile(0, argv[i], 0, 0, 0);
    // Taken after the warm-up, so its streams and one-time allocations count in both readings and
    // cancel out.
    const size_t fdsBefore = OpenDescriptors();
    const long rssBefore = ResidentKiB();
    size_t pathBytes = 0;
    long failed = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < count; ++i) {
        // With three files argc is 5, so i = 4 gives 2 + 4 % 3 = 3, the second file.
        const char* path = argv[2 + i % (argc - 2)];
        pathBytes += std::char_traits<char>::length(path);
        if (BASS_StreamCreateFile(0, path, 0, 0, BASS_SAMPLE_FX) == 0)
            ++failed;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const size_t fdsAfter = OpenDescriptors();
    const long rssAfter = ResidentKiB();
    std::printf("streams created: %ld (failed %ld) in %.2f s, %.1f us each\n", count, failed,
                seconds, seconds * 1e6 / count);
    std::printf("open descriptors: %zu before, %zu after\n", fdsBefore, fdsAfter);
    std::printf("resident memory: +%ld KB, %.0f bytes per stream (mean path %zu bytes)\n",
                rssAfter - rssBefore, (rssAfter - rssBefore) * 1024.0 / count, pathBytes / count);
    BASS_Free();
    // Succeeds only if every stream opened and the descriptor count did not change, so an idle
    // stream that keeps its file open fails the run.
    return failed == 0 && fdsAfter == fdsBefore ? 0 : 1;
}
