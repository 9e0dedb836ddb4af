// What the decoder holds while it plays whatever a header says: each call
// appends a bounded number of frames, however far apart the song's rate and
// the output's are, rates no song has are refused at open, and a frame of
// many channels is handed to the resampler whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Decoder.h"
#include "engine/Engine.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TempFolder.h"

namespace {

struct Decoded {
    size_t Frames = 0;
    size_t MostInOneCall = 0;
    int Peak = 0;
};

Decoded DecodeAll(Decoder& decoder, std::vector<int16_t>* all = nullptr)
{
    Decoded decoded;
    std::vector<int16_t> out;
    for (bool more = true; more;) {
        out.clear();
        more = decoder.Decode(out);
        decoded.Frames += out.size() / 2;
        decoded.MostInOneCall = std::max(decoded.MostInOneCall, out.size() / 2);
        for (const int16_t sample : out)
            decoded.Peak = std::max(decoded.Peak, std::abs(int(sample)));
        if (all != nullptr)
            all->insert(all->end(), out.begin(), out.end());
    }
    return decoded;
}

TEST(DecoderBoundsTest, EachCallAppendsABoundedSliceAndTheSlicesLoseNothing)
{
    struct Case {
        int SourceRate, Channels;
        uint32_t OutputRate;
    };
    // The farthest apart the rates may be, a low real rate, and no resampling.
    const Case cases[] = {{1000, 2, 384000},
                          {1000, 1, 384000},
                          {5512, 2, 44100},
                          {44100, 2, 44100},
                          {768000, 2, 8000}};
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.SourceRate) + " Hz, " + std::to_string(c.Channels) +
                     " channels, to " + std::to_string(c.OutputRate) + " Hz");
        const double seconds = 1.0;
        WriteWavFile(folder / "song.wav", c.SourceRate, c.Channels, seconds, nullptr, 300.0);
        Decoder decoder;
        ASSERT_EQ(decoder.Open(folder / "song.wav", c.OutputRate), BASS_OK);
        const Decoded decoded = DecodeAll(decoder);
        EXPECT_LE(decoded.MostInOneCall, size_t(Decoder::MostFramesPerCall));
        // Every second of the song comes out, to within the resampler's edges.
        EXPECT_NEAR(double(decoded.Frames), seconds * c.OutputRate, c.OutputRate / 1000.0);
        EXPECT_GT(decoded.Peak, 10000);
    }
}

TEST(DecoderBoundsTest, SlicedFramesSoundAsTheFfmpegProgramResamplesThem)
{
    TempFolder folder;
    for (const int rate : {1000, 5512}) {
        SCOPED_TRACE(rate);
        // A WAV packet of 1,024 frames makes 8,192 and more at 44.1 kHz: several slices.
        WriteWavFile(folder / "song.wav", rate, 2, 1.5, nullptr, 300.0);
        const std::vector<int16_t> reference = FfmpegDecode(folder / "song.wav");
        if (reference.empty())
            GTEST_SKIP() << "the ffmpeg program is not installed";
        Decoder decoder;
        ASSERT_EQ(decoder.Open(folder / "song.wav", 44100), BASS_OK);
        std::vector<int16_t> sent;
        DecodeAll(decoder, &sent);
        EXPECT_EQ(sent.size(), reference.size());
        EXPECT_LE(MaxDifference(sent, reference), 1);
    }
}

TEST(DecoderBoundsTest, RatesNoSongHasAreRefusedAtOpen)
{
    TempFolder folder;
    for (const int rate : {1, 100, 999, 768001}) {
        SCOPED_TRACE(rate);
        WriteWavFile(folder / "song.wav", rate, 2, 2000.0 / rate);
        Decoder decoder;
        EXPECT_EQ(decoder.Open(folder / "song.wav", 44100), BASS_ERROR_FREQ);
        std::vector<int16_t> out;
        EXPECT_FALSE(decoder.Decode(out));
        EXPECT_TRUE(out.empty());
    }
}

TEST(DecoderBoundsTest, AFrameOfSixteenChannelsIsReadWhole)
{
    // An Ogg Opus song of 16 channels (TagLib takes it by its contents): its
    // decoder gives a plane per channel, and the resampler reads all 16.
    TempFolder folder;
    const std::string path = folder / "sixteen.ogg";
    std::string pan = "pan=16 channels";
    for (int c = 0; c < 16; ++c)
        pan += "|c" + std::to_string(c) + "=c0";
    const std::string command =
        "ffmpeg -nostdin -v error -f lavfi -i sine=frequency=440:duration=1 -af '" + pan +
        "' -c:a libopus -mapping_family 255 -y '" + path + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "no ffmpeg program with libopus";
    Decoder decoder;
    ASSERT_EQ(decoder.Open(path, 44100), BASS_OK);
    const Decoded decoded = DecodeAll(decoder);
    EXPECT_NEAR(double(decoded.Frames), 44100.0, 2000.0);
    EXPECT_GT(decoded.Peak, 1000);
}

}  // namespace
