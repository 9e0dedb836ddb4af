// Streams freed one by one: their handles are dead for the rest of the run,
// their sound and their file go at once, and a loop of creates and frees
// holds on to nothing.
#include <malloc.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Probe.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TempFolder.h"

namespace {

class StreamFreeTest : public ManualEngineTest {
protected:
    void SetUp() override
    {
        ManualEngineTest::SetUp();
        WriteWavFile(Song(), 44100, 2, 1.0);
    }
    std::string Song() const { return folder_ / "song.wav"; }

private:
    TempFolder folder_;
};

struct ChannelCall {
    const char* Name;
    std::function<void(HSTREAM)> Call;
};

TEST_F(StreamFreeTest, AFreedHandleIsRefusedByEveryCallAndNeverHandedOutAgain)
{
    const HSTREAM freed = Open(Song());
    const HSTREAM kept = Open(Song());
    ASSERT_NE(freed, 0u);
    ASSERT_TRUE(BASS_StreamFree(freed));

    const ChannelCall calls[] = {
        {"GetLength", [](HSTREAM h) { BASS_ChannelGetLength(h, BASS_POS_BYTE); }},
        {"Bytes2Seconds", [](HSTREAM h) { BASS_ChannelBytes2Seconds(h, 4); }},
        {"Seconds2Bytes", [](HSTREAM h) { BASS_ChannelSeconds2Bytes(h, 1.0); }},
        {"GetTags", [](HSTREAM h) { BASS_ChannelGetTags(h, BASS_TAG_ID3); }},
        {"Play", [](HSTREAM h) { BASS_ChannelPlay(h, 1); }},
        {"Pause", [](HSTREAM h) { BASS_ChannelPause(h); }},
        {"Stop", [](HSTREAM h) { BASS_ChannelStop(h); }},
        {"IsActive", [](HSTREAM h) { BASS_ChannelIsActive(h); }},
        {"GetPosition", [](HSTREAM h) { BASS_ChannelGetPosition(h, BASS_POS_BYTE); }},
        {"SetPosition", [](HSTREAM h) { BASS_ChannelSetPosition(h, 0, BASS_POS_BYTE); }},
        {"SetAttribute", [](HSTREAM h) { BASS_ChannelSetAttribute(h, BASS_ATTRIB_VOL, 1); }},
        {"GetLevel", [](HSTREAM h) { BASS_ChannelGetLevel(h); }},
        {"FollowWith", [kept](HSTREAM h) { EngineFollowWith(h, kept); }},
        {"StreamFree", [](HSTREAM h) { BASS_StreamFree(h); }},
    };
    for (const ChannelCall& call : calls) {
        call.Call(freed);
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE) << call.Name;
    }
    EXPECT_EQ(BASS_ChannelGetLength(kept, BASS_POS_BYTE), 44100u * 4) << "the other stream stays";

    // Neither later streams nor a new engine session bring the handle back.
    std::vector<HSTREAM> later;
    for (int i = 0; i < 100; ++i)
        later.push_back(Open(Song()));
    BASS_Free();
    ASSERT_TRUE(EngineInitManual(44100));
    later.push_back(Open(Song()));
    for (const HSTREAM handle : later) {
        ASSERT_NE(handle, 0u);
        EXPECT_NE(handle, freed);
        EXPECT_NE(handle, kept);
    }
    EXPECT_EQ(BASS_ChannelGetLength(kept, BASS_POS_BYTE), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE) << "streams of the last session are gone";
}

TEST_F(StreamFreeTest, FreeingASoundingStreamSilencesItAndClosesItsFile)
{
    const size_t before = OpenDescriptors();
    const HSTREAM stream = Open(Song());
    ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
    EXPECT_GT(Peak(EngineRenderManual(4096), 0), 10000);
    EXPECT_GT(OpenDescriptors(), before) << "the decoder holds the file while it plays";

    ASSERT_TRUE(BASS_StreamFree(stream));
    EXPECT_EQ(Peak(EngineRenderManual(4096), 0), 0);
    // The decoder thread lets the voice go on its next turn.
    for (int turn = 0; turn < 500 && OpenDescriptors() > before; ++turn)
        EngineRenderManual(256);
    EXPECT_EQ(OpenDescriptors(), before);
}

// What a library does over days: every reload makes and frees its streams.
TEST_F(StreamFreeTest, AMillionStreamsMadeAndFreedLeaveNothingBehind)
{
    ProbeResult probe;
    probe.SampleRate = 44100;
    probe.Channels = 2;
    probe.LengthFrames = 44100;
    const std::string path = Song();
    const auto makeAndFree = [&](int count) {
        HSTREAM last = 0;
        for (int i = 0; i < count; ++i) {
            const HSTREAM handle = StreamCreateProbed(path.c_str(), probe);
            ASSERT_GT(handle, last) << "handles count up: none comes back";
            last = handle;
            ASSERT_TRUE(BASS_StreamFree(handle));
        }
    };
    makeAndFree(1000);
    const size_t inUse = mallinfo2().uordblks;
    makeAndFree(1000000);
    // Sanitizers keep their own heap: mallinfo does not see it, and LSan
    // checks for leaks at exit instead.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_LT(mallinfo2().uordblks, inUse + 64 * 1024);
#endif
}

}  // namespace
