// Helpers shared by the engine tests: a manual-output engine per test, song
// rendering until the end, and a reference decode by the ffmpeg program.
#pragma once

#include <dirent.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ManualOutput.h"

// Each test gets a fresh engine over the manual output at 44.1 kHz.
class ManualEngineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(EngineInitManual(44100)) << BASS_ErrorGetCode(); }
    void TearDown() override { BASS_Free(); }

    static HSTREAM Open(const std::string& path, DWORD flags = 0)
    {
        return BASS_StreamCreateFile(0, path.c_str(), 0, 0, flags);
    }
};

// Renders until `handle` stops being active (or `limitFrames` passed) and
// returns everything sent out.
inline std::vector<int16_t> RenderUntilEnd(HSTREAM handle, size_t limitFrames = 44100 * 30)
{
    std::vector<int16_t> all;
    while (all.size() / 2 < limitFrames && BASS_ChannelIsActive(handle) != BASS_ACTIVE_STOPPED) {
        const std::vector<int16_t> block = EngineRenderManual(1024);
        all.insert(all.end(), block.begin(), block.end());
    }
    return all;
}

// Stereo 16-bit 44.1 kHz PCM as the ffmpeg program decodes `path`; empty
// when the program is missing.
inline std::vector<int16_t> FfmpegDecode(const std::string& path)
{
    std::string quoted = "'";
    for (char c : path)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    const std::string command =
        "ffmpeg -nostdin -v error -i " + quoted + " -f s16le -ac 2 -ar 44100 - 2>/dev/null";
    std::vector<int16_t> samples;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return samples;
    int16_t buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, sizeof(int16_t), 4096, pipe)) > 0)
        samples.insert(samples.end(), buffer, buffer + got);
    pclose(pipe);
    return samples;
}

// How many file descriptors the process has open now.
inline size_t OpenDescriptors()
{
    size_t count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir))
            ++count;
        ::closedir(dir);
    }
    return count;
}

// Largest absolute difference of two sample runs over their common length.
inline int MaxDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b,
                         size_t from = 0)
{
    int worst = 0;
    for (size_t i = from; i < a.size() && i < b.size(); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

// Peak absolute sample of one channel (0 left, 1 right) of interleaved stereo.
inline int Peak(const std::vector<int16_t>& samples, int channel, size_t fromFrame = 0)
{
    int peak = 0;
    for (size_t i = fromFrame * 2 + channel; i < samples.size(); i += 2)
        peak = std::max(peak, std::abs(int(samples[i])));
    return peak;
}
