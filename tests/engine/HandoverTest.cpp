// Gapless continuation over the manual output: a song asked to follow the
// playing one starts at the very next frame with its own decode unchanged,
// whatever the formats, and whatever else happens to either song drops it
// unheard, leaving the sound as it would have been without it.
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>

#include "tests/engine/EngineTestSupport.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/EncodedFixtures.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr DWORD Block = 1024;  // frames per render, as the output asks for them

std::vector<int16_t> Joined(std::vector<int16_t> a, const std::vector<int16_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<int16_t> Frames(const std::vector<int16_t>& samples, size_t from, size_t count)
{
    const size_t begin = std::min(samples.size(), from * 2);
    const size_t end = std::min(samples.size(), begin + count * 2);
    return {samples.begin() + begin, samples.begin() + end};
}

void Append(std::vector<int16_t>& all, const std::vector<int16_t>& more)
{
    all.insert(all.end(), more.begin(), more.end());
}

// Renders blocks until `leader` reads as stopped, asking after every block
// for `next` to follow it, as the timer tick does while a song sounds.
// Returns what was sent; `prepared` tells whether the engine took it up.
std::vector<int16_t> PlayToTheEnd(HSTREAM leader, HSTREAM next, bool& prepared)
{
    std::vector<int16_t> sent;
    prepared = false;
    while (BASS_ChannelIsActive(leader) != BASS_ACTIVE_STOPPED && sent.size() < 44100 * 2 * 30) {
        if (next != 0)
            prepared |= EngineFollowWith(leader, next) != 0;
        Append(sent, EngineRenderManual(Block));
    }
    return sent;
}

struct SongFile {
    const char* Name;
    const char* Encoder;  // empty: a WAV
    int SampleRate, Channels;
    double Seconds, Frequency;
};

struct JoinCase {
    SongFile First, Second;
    int Tolerance;  // ±1 where a resampler or channel mix stands between
};

// Every neighbour changes format; most change the rate or the channels.
const JoinCase JoinCases[] = {
    {{"a.wav", "", 44100, 2, 2.0, 440}, {"b.wav", "", 44100, 2, 0.5, 1000}, 0},
    {{"a.wav", "", 48000, 1, 2.0, 440}, {"b.mp3", "libmp3lame", 44100, 2, 0.6, 300}, 1},
    {{"a.mp3", "libmp3lame", 44100, 2, 2.0, 440}, {"b.ogg", "libvorbis", 44100, 2, 0.6, 300}, 0},
    {{"a.ogg", "libvorbis", 48000, 1, 2.0, 440}, {"b.wma", "wmav2", 44100, 2, 0.6, 300}, 1},
    {{"a.wma", "wmav2", 44100, 2, 2.0, 440}, {"b.wav", "", 22050, 1, 0.5, 1000}, 1},
    {{"a.mp3", "libmp3lame", 22050, 1, 2.0, 440}, {"b.wav", "", 44100, 2, 0.5, 1000}, 1},
};

void PrintTo(const JoinCase& join, std::ostream* out)
{
    *out << join.First.Name << " to " << join.Second.Name;
}

class HandoverJoinTest : public ManualEngineTest, public ::testing::WithParamInterface<JoinCase> {
protected:
    std::string Write(const SongFile& song)
    {
        const std::string path = folder_ / song.Name;
        if (*song.Encoder == '\0') {
            WriteWavFile(path, song.SampleRate, song.Channels, song.Seconds, nullptr,
                         song.Frequency, 16000);
        } else {
            EncodedSong encoded{.Encoder = song.Encoder,
                                .SampleRate = song.SampleRate,
                                .Channels = song.Channels,
                                .Seconds = song.Seconds,
                                .Frequency = song.Frequency};
            if (song.Channels == 1 || song.SampleRate != 44100)
                encoded.BitRate = 64000;
            EXPECT_EQ(EncodeSong(path, encoded), "");
        }
        return path;
    }

    TempFolder folder_;
};

TEST_P(HandoverJoinTest, TheSecondSongsDecodeFollowsTheFirstsLastFrame)
{
    const std::string first = Write(GetParam().First), second = Write(GetParam().Second);
    const std::vector<int16_t> firstDecode = FfmpegDecode(first);
    const std::vector<int16_t> secondDecode = FfmpegDecode(second);
    if (firstDecode.empty() || secondDecode.empty())
        GTEST_SKIP() << "the ffmpeg program is not installed";
    const HSTREAM a = Open(first), b = Open(second);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(a, 1));

    bool prepared = false;
    std::vector<int16_t> sent = PlayToTheEnd(a, b, prepared);
    ASSERT_TRUE(prepared);
    // The continuation's play finds it sounding and keeps it going, its
    // position counted from its first frame.
    ASSERT_TRUE(BASS_ChannelPlay(b, 1));
    EXPECT_EQ(BASS_ChannelIsActive(b), BASS_ACTIVE_PLAYING);
    const size_t secondFramesOut = sent.size() / 2 - firstDecode.size() / 2;
    const DWORD rate = GetParam().Second.SampleRate;
    EXPECT_EQ(BASS_ChannelGetPosition(b, BASS_POS_BYTE),
              secondFramesOut * rate / 44100 * GetParam().Second.Channels * 2);
    Append(sent, RenderUntilEnd(b));

    const std::vector<int16_t> both = Joined(firstDecode, secondDecode);
    ASSERT_GE(sent.size(), both.size());
    EXPECT_LE(MaxDifference(sent, both), GetParam().Tolerance);
    EXPECT_EQ(Peak(sent, 0, both.size() / 2), 0) << "only silence after the second song";
    EXPECT_EQ(Peak(sent, 1, both.size() / 2), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, HandoverJoinTest, ::testing::ValuesIn(JoinCases),
                         [](const auto& info) {
                             const auto named = [](const SongFile& song) {
                                 return std::string(song.Name + 2) + "_" +
                                        std::to_string(song.SampleRate) +
                                        (song.Channels == 1 ? "_mono" : "_stereo");
                             };
                             return named(info.param.First) + "_to_" + named(info.param.Second);
                         });

// Three tones of their own, so that a frame of one is never taken for
// another's: a of one second, b and c of half a second.
class HandoverTest : public ManualEngineTest {
protected:
    void SetUp() override
    {
        ManualEngineTest::SetUp();
        Write("a.wav", 1.0, 440);
        Write("b.wav", 0.5, 1000);
        Write("c.wav", 0.5, 700);
    }
    std::string Path(const std::string& name) const { return folder_ / name; }
    const std::vector<int16_t>& Pcm(const std::string& name) { return pcm_[name]; }

private:
    void Write(const std::string& name, double seconds, double frequency)
    {
        const std::string wav = MakeWav(44100, 2, seconds, frequency, 12000);
        WriteFile(Path(name), wav);
        std::vector<int16_t>& samples = pcm_[name];
        samples.resize((wav.size() - 44) / 2);
        std::memcpy(samples.data(), wav.data() + 44, samples.size() * 2);
    }

    TempFolder folder_;
    std::map<std::string, std::vector<int16_t>> pcm_;
};

TEST_F(HandoverTest, ASongFollowsOnlyOnceTheLeaderIsNearItsEnd)
{
    WriteWavFile(Path("long.wav"), 44100, 2, 3.0, nullptr, 440, 12000);
    const HSTREAM a = Open(Path("long.wav")), b = Open(Path("b.wav"));
    EXPECT_FALSE(EngineFollowWith(a, b));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOPLAY) << "not sounding";
    ASSERT_TRUE(BASS_ChannelPlay(a, 1));
    EXPECT_FALSE(EngineFollowWith(a, b));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL) << "three seconds from its end";
    EXPECT_FALSE(EngineFollowWith(a, 0));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    EXPECT_FALSE(EngineFollowWith(a, a));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);

    EngineRenderManual(44100 * 16 / 10);
    EXPECT_TRUE(EngineFollowWith(a, b)) << "1.4 s from its end";
    EXPECT_TRUE(EngineFollowWith(a, b)) << "asked again";
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
}

// The leader's volume and pan, also when they change while the follower
// waits or sounds on the leader's behalf, until the follower is its own.
TEST_F(HandoverTest, TheFollowerSoundsAsTheLeaderIsSet)
{
    const HSTREAM a = Open(Path("a.wav")), b = Open(Path("b.wav"));
    ASSERT_TRUE(BASS_ChannelPlay(a, 1));
    ASSERT_TRUE(BASS_ChannelSetAttribute(a, BASS_ATTRIB_VOL, 0.5f));
    ASSERT_TRUE(EngineFollowWith(a, b));
    ASSERT_TRUE(BASS_ChannelSetAttribute(a, BASS_ATTRIB_PAN, -1.0f));  // left only
    bool prepared = false;
    const std::vector<int16_t> sent = PlayToTheEnd(a, b, prepared);
    const size_t handed = sent.size() / 2 - 44100;
    ASSERT_GT(handed, 0u);
    const std::vector<int16_t> opening = Frames(Pcm("b.wav"), 0, handed);
    int worst = 0;
    for (size_t i = 0; i < handed; ++i) {
        worst = std::max(worst, std::abs(sent[(44100 + i) * 2] - opening[i * 2] / 2));
        worst = std::max(worst, std::abs(int(sent[(44100 + i) * 2 + 1])));
    }
    EXPECT_LE(worst, 1) << "half volume, left only";
    ASSERT_TRUE(BASS_ChannelSetAttribute(a, BASS_ATTRIB_VOL, 1.0f));
    std::vector<int16_t> more = EngineRenderManual(Block);
    EXPECT_GT(Peak(more, 0), 11900) << "full volume while on a's behalf";
    EXPECT_EQ(Peak(more, 1), 0);
    ASSERT_TRUE(BASS_ChannelPlay(b, 1));
    ASSERT_TRUE(BASS_ChannelSetAttribute(a, BASS_ATTRIB_VOL, 0.0f));
    EXPECT_GT(Peak(EngineRenderManual(Block), 0), 11900) << "b's own now: a's volume is a's";
}

TEST_F(HandoverTest, AskingForAnotherSongInsteadDropsTheFirst)
{
    const HSTREAM a = Open(Path("a.wav")), b = Open(Path("b.wav")), c = Open(Path("c.wav"));
    ASSERT_TRUE(BASS_ChannelPlay(a, 1));
    ASSERT_TRUE(EngineFollowWith(a, b));
    std::vector<int16_t> sent = EngineRenderManual(Block);
    bool prepared = false;
    Append(sent, PlayToTheEnd(a, c, prepared));
    ASSERT_TRUE(prepared);
    ASSERT_TRUE(BASS_ChannelPlay(c, 1));
    Append(sent, RenderUntilEnd(c));
    const std::vector<int16_t> expected = Joined(Pcm("a.wav"), Pcm("c.wav"));
    EXPECT_EQ(Frames(sent, 0, expected.size() / 2), expected);
    EXPECT_EQ(Peak(sent, 0, expected.size() / 2), 0);
}

// What a command does while the follower waits (the leader's last second)
// or sounds (the leader is over, the continuation has not come yet): the
// sound from the command on is exactly what it is when no song was asked
// to follow.
struct DropCase {
    const char* Name;
    bool AfterTheEnd;  // during the hand-over, else during the last second
    std::function<void(HSTREAM a, HSTREAM b, HSTREAM c)> Command;
};

const DropCase DropCases[] = {
    {"stop", false, [](HSTREAM a, HSTREAM, HSTREAM) { BASS_ChannelStop(a); }},
    {"pause", false, [](HSTREAM a, HSTREAM, HSTREAM) { BASS_ChannelPause(a); }},
    {"pause_and_resume", false,
     [](HSTREAM a, HSTREAM, HSTREAM) {
         BASS_ChannelPause(a);
         BASS_ChannelPlay(a, 0);
     }},
    {"seek", false, [](HSTREAM a, HSTREAM, HSTREAM) { BASS_ChannelSetPosition(a, 160000, 0); }},
    {"refused_seek", false,
     [](HSTREAM a, HSTREAM, HSTREAM) { BASS_ChannelSetPosition(a, 400000 * 3, 0); }},
    {"restart", false, [](HSTREAM a, HSTREAM, HSTREAM) { BASS_ChannelPlay(a, 1); }},
    {"another_song", false, [](HSTREAM, HSTREAM, HSTREAM c) { BASS_ChannelPlay(c, 1); }},
    {"stop_then_another", false,
     [](HSTREAM a, HSTREAM, HSTREAM c) {
         BASS_ChannelStop(a);
         BASS_ChannelPlay(c, 1);
     }},
    {"free", false, [](HSTREAM a, HSTREAM, HSTREAM) { BASS_StreamFree(a); }},
    {"stop", true, [](HSTREAM a, HSTREAM, HSTREAM) { BASS_ChannelStop(a); }},
    {"free", true, [](HSTREAM a, HSTREAM, HSTREAM) { BASS_StreamFree(a); }},
    {"pause", true, [](HSTREAM a, HSTREAM, HSTREAM) { BASS_ChannelPause(a); }},
    {"seek", true, [](HSTREAM a, HSTREAM, HSTREAM) { BASS_ChannelSetPosition(a, 160000, 0); }},
    {"step_back", true,
     [](HSTREAM a, HSTREAM, HSTREAM) {
         BASS_ChannelSetPosition(a, BASS_ChannelGetPosition(a, 0) - 40000, 0);
     }},
    {"another_song", true, [](HSTREAM, HSTREAM, HSTREAM c) { BASS_ChannelPlay(c, 1); }},
    {"stop_of_the_next", true, [](HSTREAM, HSTREAM b, HSTREAM) { BASS_ChannelStop(b); }},
};

void PrintTo(const DropCase& drop, std::ostream* out)
{
    *out << drop.Name << (drop.AfterTheEnd ? " after the end" : " in the last second");
}

class HandoverDropTest : public HandoverTest, public ::testing::WithParamInterface<DropCase> {
protected:
    // The sound before the command and from it on, with or without asking
    // for b to follow a: after a quarter of a second of a's last, or after
    // the end of a, the command; then what follows, and b played from the
    // continuation's side.
    std::pair<std::vector<int16_t>, std::vector<int16_t>> Run(bool follow)
    {
        const HSTREAM a = Open(Path("a.wav")), b = Open(Path("b.wav")), c = Open(Path("c.wav"));
        EXPECT_TRUE(BASS_ChannelPlay(a, 1));
        EngineRenderManual(44100 / 4);
        std::vector<int16_t> before;
        if (follow) {
            EXPECT_TRUE(EngineFollowWith(a, b));
        }
        Append(before, EngineRenderManual(44100 / 4));
        if (GetParam().AfterTheEnd) {
            bool prepared = false;
            Append(before, PlayToTheEnd(a, follow ? b : 0, prepared));
        }
        GetParam().Command(a, b, c);
        std::vector<int16_t> after = EngineRenderManual(44100);
        BASS_ChannelStop(c);
        BASS_ChannelPlay(b, 1);
        Append(after, EngineRenderManual(44100 / 2));
        BASS_Free();
        EXPECT_TRUE(EngineInitManual(44100));
        return {before, after};
    }
};

TEST_P(HandoverDropTest, NothingOfThePreparedSongSoundsAfterTheCommand)
{
    const auto [beforeWithout, afterWithout] = Run(false);
    const auto [beforeWith, afterWith] = Run(true);
    if (GetParam().AfterTheEnd) {
        ASSERT_EQ(beforeWith.size(), beforeWithout.size());
        EXPECT_NE(beforeWith, beforeWithout) << "b had begun to sound";
    } else {
        EXPECT_EQ(beforeWith, beforeWithout);
    }
    EXPECT_EQ(afterWith, afterWithout);
    EXPECT_EQ(Frames(afterWithout, 44100, 2000), Frames(Pcm("b.wav"), 0, 2000))
        << "b's own play starts it from the beginning";
}

INSTANTIATE_TEST_SUITE_P(Commands, HandoverDropTest, ::testing::ValuesIn(DropCases),
                         [](const auto& info) {
                             return std::string(info.param.AfterTheEnd ? "HandedOver_"
                                                                       : "LastSecond_") +
                                    info.param.Name;
                         });

// A follower whose file went away since its stream was made cannot be
// started: the leader ends into silence, and the continuation's play of it
// does exactly what it does when no song was asked to follow.
TEST_F(HandoverTest, AFollowerThatCannotBeOpenedLeavesTheContinuationAsItWas)
{
    std::vector<std::vector<int16_t>> runs;
    std::vector<std::vector<DWORD>> states;
    for (const bool follow : {false, true}) {
        WriteWavFile(Path("b.wav"), 44100, 2, 0.5, nullptr, 1000, 12000);
        const HSTREAM a = Open(Path("a.wav")), b = Open(Path("b.wav"));
        ASSERT_EQ(unlink(Path("b.wav").c_str()), 0);
        ASSERT_TRUE(BASS_ChannelPlay(a, 1));
        bool prepared = false;
        std::vector<int16_t> sent = PlayToTheEnd(a, follow ? b : 0, prepared);
        EXPECT_EQ(prepared, follow);
        std::vector<DWORD> seen;
        seen.push_back(BASS_ChannelPlay(b, 1));
        seen.push_back(BASS_ChannelIsActive(b));
        Append(sent, EngineRenderManual(Block));
        seen.push_back(BASS_ChannelIsActive(b));
        runs.push_back(sent);
        states.push_back(seen);
        BASS_Free();
        ASSERT_TRUE(EngineInitManual(44100));
    }
    EXPECT_EQ(runs[1], runs[0]);
    EXPECT_EQ(states[1], states[0]);
    EXPECT_EQ(states[0], (std::vector<DWORD>{1, BASS_ACTIVE_PLAYING, BASS_ACTIVE_STOPPED}));
    EXPECT_EQ(Frames(runs[0], 0, 44100), Pcm("a.wav"));
    EXPECT_EQ(Peak(runs[0], 0, 44100), 0);
}

}  // namespace
