// What the engine sends out for each format equals the ffmpeg program's
// decode of the same file, and seeks land within one decoded frame.
#include <cmath>

#include "tests/engine/EngineTestSupport.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/EncodedFixtures.h"
#include "tests/support/TempFolder.h"

namespace {

struct Fixture {
    const char* Name;
    const char* Encoder;  // empty: a WAV written by the tests
    int SampleRate, Channels;
    int Tolerance;  // ±1 where a resampler or channel mix stands between
};

const Fixture Fixtures[] = {
    {"song.mp3", "libmp3lame", 44100, 2, 0}, {"song.ogg", "libvorbis", 44100, 2, 0},
    {"song.wma", "wmav2", 44100, 2, 0},      {"mono.mp3", "libmp3lame", 22050, 1, 1},
    {"mono.ogg", "libvorbis", 48000, 1, 1},  {"mono.wav", "", 22050, 1, 1},
};

class DecodeAccuracyTest : public ManualEngineTest, public ::testing::WithParamInterface<Fixture> {
protected:
    std::string Write(double seconds, double sweepTo)
    {
        const Fixture& fixture = GetParam();
        const std::string path = folder_ / fixture.Name;
        if (*fixture.Encoder == '\0') {
            WriteWavFile(path, fixture.SampleRate, fixture.Channels, seconds, nullptr, 440.0,
                         16000);
            return path;
        }
        EncodedSong song{.Encoder = fixture.Encoder,
                         .SampleRate = fixture.SampleRate,
                         .Channels = fixture.Channels,
                         .Seconds = seconds,
                         .Frequency = 300,
                         .SweepTo = sweepTo};
        if (fixture.Channels == 1 || fixture.SampleRate != 44100)
            song.BitRate = 64000;
        const std::string error = EncodeSong(path, song);
        EXPECT_EQ(error, "");
        return path;
    }

    TempFolder folder_;
};

TEST_P(DecodeAccuracyTest, SentSamplesEqualTheFfmpegDecode)
{
    const std::string path = Write(1.5, 0);
    const std::vector<int16_t> reference = FfmpegDecode(path);
    if (reference.empty())
        GTEST_SKIP() << "the ffmpeg program is not installed";
    const HSTREAM stream = Open(path);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
    std::vector<int16_t> sent = RenderUntilEnd(stream);
    ASSERT_GE(sent.size(), reference.size());
    EXPECT_EQ(Peak(sent, 0, reference.size() / 2), 0) << "only silence after the song";
    EXPECT_EQ(Peak(sent, 1, reference.size() / 2), 0);
    sent.resize(reference.size());
    EXPECT_LE(MaxDifference(sent, reference), GetParam().Tolerance);
}

TEST_P(DecodeAccuracyTest, SeekLandsWithinOneDecodedFrame)
{
    // A gliding pitch: no two places of the song sound alike.
    const std::string path = Write(3.0, 3000);
    const std::vector<int16_t> reference = FfmpegDecode(path);
    if (reference.empty())
        GTEST_SKIP() << "the ffmpeg program is not installed";
    const HSTREAM stream = Open(path);
    ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
    EngineRenderManual(2000);
    const QWORD target = BASS_ChannelSeconds2Bytes(stream, 1.7);
    ASSERT_TRUE(BASS_ChannelSetPosition(stream, target, BASS_POS_BYTE));
    EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), target);
    const std::vector<int16_t> sent = EngineRenderManual(8192);

    // Where in the reference does the sent audio fit best? Compared after
    // the first 2048 frames, which a lossy decoder needs to settle.
    const long wanted = std::lround(1.7 * 44100);
    const long frame = 2048;  // the longest frame of these codecs, in output frames
    long best = -1;
    double bestError = 1e18;
    for (long start = wanted - 2 * frame; start <= wanted + 2 * frame; ++start) {
        double error = 0;
        for (long i = 2048; i < 4096; i += 3)
            for (int c = 0; c < 2; ++c)
                error += std::abs(double(sent[2 * i + c]) - reference[2 * (start + i) + c]);
        if (error < bestError) {
            bestError = error;
            best = start;
        }
    }
    EXPECT_LE(std::abs(best - wanted), frame) << "landed at frame " << best << " for " << wanted;
    EXPECT_LT(bestError / (2 * 683), 200.0) << "the sent audio matches the song there";
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodeAccuracyTest, ::testing::ValuesIn(Fixtures),
                         [](const auto& info) {
                             std::string name = info.param.Name;
                             for (char& c : name)
                                 if (c == '.')
                                     c = '_';
                             return name;
                         });

}  // namespace
