// A stream's length while and after it plays: the decoder's count of what
// the file holds wins over what its headers claimed, either way.
#include "engine/Probe.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/EncodedFixtures.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr QWORD BytesPerSecond = 44100 * 4;

class StreamLengthTest : public ManualEngineTest {
protected:
    // A stream on a WAV of `seconds` whose probe claimed `claimedSeconds`:
    // the way any header can be wrong about what its file holds.
    HSTREAM OpenClaiming(double seconds, double claimedSeconds)
    {
        WriteWavFile(folder_ / "song.wav", 44100, 2, seconds);
        ProbeResult probe = ProbeFile(folder_ / "song.wav");
        probe.LengthFrames = static_cast<uint64_t>(claimedSeconds * 44100);
        return StreamCreateProbed((folder_ / "song.wav").c_str(), probe);
    }

    TempFolder folder_;
};

QWORD Length(HSTREAM stream)
{
    return BASS_ChannelGetLength(stream, BASS_POS_BYTE);
}

QWORD Position(HSTREAM stream)
{
    return BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
}

TEST_F(StreamLengthTest, TheLengthBecomesWhatTheFileHoldsAndStaysSo)
{
    struct Case {
        double Seconds, Claimed;
    };
    for (const Case c : {Case{3.0, 1.0}, Case{1.0, 3.0}}) {
        SCOPED_TRACE(testing::Message() << c.Seconds << " s claiming " << c.Claimed << " s");
        const QWORD held = static_cast<QWORD>(c.Seconds * 44100) * 4;
        const QWORD claimed = static_cast<QWORD>(c.Claimed * 44100) * 4;
        const HSTREAM stream = OpenClaiming(c.Seconds, c.Claimed);
        ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
        EXPECT_EQ(Length(stream), claimed);

        // While it sounds the length never falls behind the position, and
        // it outgrows a claim that was short before the sound is over.
        ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
        bool outgrewWhileSounding = false;
        size_t heard = 0;
        while (BASS_ChannelIsActive(stream) != BASS_ACTIVE_STOPPED && heard < 44100 * 10) {
            heard += EngineRenderManual(4410).size() / 2;
            const QWORD length = Length(stream);
            EXPECT_GE(length, Position(stream));
            if (BASS_ChannelIsActive(stream) != BASS_ACTIVE_STOPPED && length > claimed)
                outgrewWhileSounding = true;
        }
        EXPECT_EQ(outgrewWhileSounding, c.Seconds > c.Claimed);
        EXPECT_NEAR(double(heard), double(held / 4), 4410);

        // At its end the song is exactly as long as what played, and stays
        // so: a seek goes by it, and so does a replay from its start.
        EXPECT_EQ(Length(stream), held);
        EXPECT_EQ(Position(stream), held);
        EXPECT_FALSE(BASS_ChannelSetPosition(stream, held + 4, BASS_POS_BYTE));
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);
        EXPECT_TRUE(BASS_ChannelSetPosition(stream, held - BytesPerSecond / 2, BASS_POS_BYTE));
        ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
        EXPECT_EQ(Length(stream), held);
        EngineRenderManual(4410);
        EXPECT_EQ(Length(stream), held);
        ASSERT_TRUE(BASS_ChannelStop(stream));
        EXPECT_EQ(Length(stream), held);
        BASS_StreamFree(stream);
    }
}

// A stop before the end keeps what the voice had found: a song known to be
// longer than its claim can be sought past the claim afterwards.
TEST_F(StreamLengthTest, AStopKeepsTheLongerLengthFoundSoFar)
{
    const HSTREAM stream = OpenClaiming(3.0, 1.0);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
    EngineRenderManual(44100 * 3 / 2);
    ASSERT_TRUE(BASS_ChannelStop(stream));
    const QWORD found = Length(stream);
    EXPECT_GT(found, Position(stream));
    EXPECT_GE(Position(stream), BytesPerSecond * 3 / 2);
    EXPECT_TRUE(BASS_ChannelSetPosition(stream, found, BASS_POS_BYTE));
    EXPECT_EQ(Position(stream), found);
}

// Real files whose headers are wrong: two MP3s joined with cat (the first
// one's Info header speaks for both) and an MP3 cut to a tenth (its header
// speaks for the whole). Once played, each is as long as a full decode.
TEST_F(StreamLengthTest, MisleadingMp3sEndAsLongAsAFullDecode)
{
    const std::string first = folder_ / "first.mp3", second = folder_ / "second.mp3";
    ASSERT_EQ(EncodeSong(first, EncodedSong{.Encoder = "libmp3lame", .Seconds = 2.0}), "");
    ASSERT_EQ(EncodeSong(second, EncodedSong{.Encoder = "libmp3lame", .Seconds = 3.0,
                                             .Frequency = 660.0}),
              "");
    const std::string joined = folder_ / "joined.mp3", cut = folder_ / "cut.mp3";
    WriteFile(joined, ReadFile(first) + ReadFile(second));
    const std::string whole = ReadFile(second);
    WriteFile(cut, whole.substr(0, whole.size() / 10));

    for (const std::string& path : {joined, cut}) {
        SCOPED_TRACE(path);
        const std::vector<int16_t> reference = FfmpegDecode(path);
        ASSERT_FALSE(reference.empty()) << "the ffmpeg program is needed";
        const double decoded = double(reference.size() / 2);
        const HSTREAM stream = Open(path);
        ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
        ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
        RenderUntilEnd(stream);
        EXPECT_NEAR(double(Length(stream) / 4), decoded, 44100 * 0.03);
        EXPECT_EQ(Position(stream), Length(stream));
    }
}

}  // namespace
