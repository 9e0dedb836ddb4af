// Cost of making a stream and reading its length and ID3v1 block, next to a
// raw open + fstat + read of the first 4 KB and the last 128 bytes + close of
// the same file, measured side by side on warm files.
//   engine_create_bench FILE...
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ManualOutput.h"

namespace {

using Clock = std::chrono::steady_clock;
// An odd count gives a true middle: index 31 / 2 = 15 has 15 samples on either side.
constexpr int Rounds = 31;
// Each sample is the mean of 100 probes, which spreads the cost of reading the clock thinly.
constexpr int PerRound = 100;

bool RawProbe(const char* path)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    char head[4096], tail[128];
    bool ok = fstat(fd, &info) == 0 && read(fd, head, sizeof head) > 0;
    // A file under 128 bytes fails here, before the offset could go negative.
    ok = ok && info.st_size >= 128 && pread(fd, tail, sizeof tail, info.st_size - 128) == 128;
    close(fd);
    return ok;
}

bool EngineProbe(const char* path)
{
    const HSTREAM stream = BASS_StreamCreateFile(0, path, 0, 0, BASS_SAMPLE_FX);
    if (stream == 0)
        return false;
    const QWORD length = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
    const char* tag = BASS_ChannelGetTags(stream, BASS_TAG_ID3);
    // A file without an ID3v1 block still passes, provided the engine reports the tag as not
    // available; any other error fails the probe.
    return length > 0 && (tag != nullptr || BASS_ErrorGetCode() == BASS_ERROR_NOTAVAIL);
}

// Takes a copy, so sorting leaves the caller's order alone. The samples must not be empty; an even
// count gives the upper middle one, index 2 of 4.
double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
        return 2;
    }
    if (!EngineInitManual(44100)) {
        std::fprintf(stderr, "engine init failed: %d\n", BASS_ErrorGetCode());
        return 1;
    }
    std::printf("%-40s %10s %10s %7s\n", "file", "raw us", "engine us", "ratio");
    for (int i = 1; i < argc; ++i) {
        const char* path = argv[i];
        // This untimed pass rejects unusable files, since the timed loops ignore the results, and
        // it warms the file cache before the first round.
        if (!RawProbe(path) || !EngineProbe(path)) {
            std::fprintf(stderr, "%s: cannot be probed (error %d)\n", path, BASS_ErrorGetCode());
            return 1;
        }
        std::vector<double> raw, engine;
        // Raw and engine runs alternate within each round, so a slow spell of the machine tends to
        // touch both medians rather than one.
        for (int round = 0; round < Rounds; ++round) {
            auto start = Clock::now();
            for (int k = 0; k < PerRound; ++k)
                RawProbe(path);
            auto middle = Clock::now();
            for (int k = 0; k < PerRound; ++k)
                EngineProbe(path);
            auto end = Clock::now();
            raw.push_back(std::chrono::duration<double, std::micro>(middle - start).count() /
                          PerRound);
            engine.push_back(std::chrono::duration<double, std::micro>(end - middle).count() /
                             PerRound);
        }
        const double rawMedian = Median(raw), engineMedian = Median(engine);
        std::string name = path;
        if (name.size() > 40)
            name = "..." + name.substr(name.size() - 37);
        std::printf("%-40s %10.2f %10.2f %6.1fx\n", name.c_str(), rawMedian, engineMedian,
                    engineMedian / rawMedian);
    }
    BASS_Free();
    return 0;
}
