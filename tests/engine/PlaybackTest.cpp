// Playback over the manual output: ends, pause and resume, restart, seeks,
// levels, volume and pan, mixing, and what an idle stream holds.
#include <unistd.h>

#include <cstring>
#include <set>

#include "tests/engine/EngineTestSupport.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/EncodedFixtures.h"
#include "tests/support/TempFolder.h"

namespace {

// PCM samples of a 16-bit WAV written by MakeWav (its data starts at byte 44).
std::vector<int16_t> WavSamples(const std::string& wav)
{
    // The subtraction is unsigned, so wav must hold at least its 44 header bytes, or the size
    // wraps to a huge count. Halving drops an odd last byte.
    std::vector<int16_t> samples((wav.size() - 44) / 2);
    // The bytes are copied as they stand. WAV stores its samples low byte first, so this reads
    // them correctly on a little-endian host.
    std::memcpy(samples.data(), wav.data() + 44, samples.size() * 2);
    return samples;
}

// Frames are stereo, so each one is two entries of samples. Both ends are clamped, and a range
// running past the end comes back shorter or empty instead of failing: from 22050 frames,
// Slice(samples, 22000, 100) gives the last 50.
std::vector<int16_t> Slice(const std::vector<int16_t>& samples, size_t fromFrame, size_t frames)
{
    const size_t from = std::min(samples.size(), fromFrame * 2);
    const size_t to = std::min(samples.size(), from + frames * 2);
    return {samples.begin() + from, samples.begin() + to};
}

// A click track at 44.1 kHz: 61 bursts of 5 ms, one every 50 ms, with
// silence around them and 0.3 s of silence at the end. Left peaks grow and
// right peaks shrink from burst to burst, so each burst shows by its own
// value on one side even where a reading also takes in its neighbour.
constexpr int Clicks = 61;
constexpr size_t ClickEvery = 2205, ClickFrames = 220;
int ClickLeft(int click)
{
    if (click == Clicks - 1)
        return -32768;
    return (click % 2 ? -1 : 1) * (3000 + 480 * click);
}
int ClickRight(int click)
{
    return 31000 - 450 * click;
}
std::string ClickTrack()
{
    std::string wav = MakeWav(44100, 2, Clicks * 0.05 + 0.3, 0, 0);
    std::vector<int16_t> samples = WavSamples(wav);
    for (int click = 0; click < Clicks; ++click)
        for (size_t frame = click * ClickEvery; frame < click * ClickEvery + ClickFrames; ++frame) {
            samples[2 * frame] = static_cast<int16_t>(ClickLeft(click));
            samples[2 * frame + 1] = static_cast<int16_t>(ClickRight(click));
        }
    std::memcpy(wav.data() + 44, samples.data(), samples.size() * 2);
    return wav;
}

class PlaybackTest : public ManualEngineTest {
protected:
    // Each test starts with a half-second stereo song on disk, 22050 frames or 88200 bytes of
    // samples, and the same samples in memory as the reference for what is rendered.
    void SetUp() override
    {
        ManualEngineTest::SetUp();
        wav_ = MakeWav(44100, 2, 0.5, 440.0, 16000);
        WriteFile(Song(), wav_);
        pcm_ = WavSamples(wav_);
    }
    std::string Song() const { return folder_ / "song.wav"; }
    // pcm_ interleaves left and right, so two entries make one frame. The number describes the
    // song as set up, even after a test has overwritten or deleted the file.
    size_t SongFrames() const { return pcm_.size() / 2; }

    TempFolder folder_;
    // The whole file image with its header, kept so that a test can write a cut version of it.
    std::string wav_;
    std::vector<int16_t> pcm_;
};

// The song is rendered in two pieces that are joined again, so a frame lost or doubled at the seam
// would show in the comparison as well as one at either end.
TEST_F(PlaybackTest, PlaysTheSongExactlyAndEndsAfterItsLastFrame)
{
    const HSTREAM stream = Open(Song());
    ASSERT_NE(stream, 0u);
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
    // The second argument decides where playing begins: 1 restarts from the first frame, 0 goes on
    // from the current position.
    ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING);

    // Just short of the end it still plays; one more block and it is over.
    const std::vector<int16_t> most = EngineRenderManual(static_cast<DWORD>(SongFrames() - 10));
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING);
    // Positions are bytes of 16-bit stereo, four to a frame: 22040 frames are 88160 bytes.
    EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), (SongFrames() - 10) * 4);
    // Ten frames of the song are left, so this request for 100 crosses its end in the middle of a
    // block.
    const std::vector<int16_t> rest = EngineRenderManual(100);
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);

    std::vector<int16_t> all = most;
    all.insert(all.end(), rest.begin(), rest.end());
    EXPECT_EQ(Slice(all, 0, SongFrames()), pcm_);
    EXPECT_EQ(Peak(all, 0, SongFrames()), 0) << "silence after the end";
    EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE),
              BASS_ChannelGetLength(stream, BASS_POS_BYTE));
    // All bits set is the refusal value of the level call, which keeps a stream that is not
    // playing apart from one that plays silence at level 0.
    EXPECT_EQ(BASS_ChannelGetLevel(stream), 0xFFFFFFFFu);
}

TEST_F(PlaybackTest, PauseHoldsThePlaceAndResumeGoesOnFromIt)
{
    const HSTREAM stream = Open(Song());
    ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
    std::vector<int16_t> heard = EngineRenderManual(5000);
    EXPECT_FALSE(EngineManualOutputIdle());
    ASSERT_TRUE(BASS_ChannelPause(stream));
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PAUSED);
    EXPECT_EQ(BASS_ChannelGetLevel(stream), 0xFFFFFFFFu);
    EXPECT_FALSE(BASS_ChannelPause(stream));
    // Nothing sounds while paused, so the device may go (a real one does
    // after a grace time) and come back for the resume.
    EXPECT_TRUE(EngineManualOutputIdle());
    const std::vector<int16_t> whilePaused = EngineRenderManual(3000);
    EXPECT_EQ(Peak(whilePaused, 0), 0);
    EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), 5000u * 4);

    ASSERT_TRUE(BASS_ChannelPlay(stream, 0));
    EXPECT_FALSE(EngineManualOutputIdle());
    const std::vector<int16_t> after = RenderUntilEnd(stream);
    heard.insert(heard.end(), after.begin(), after.end());
    EXPECT_EQ(Slice(heard, 0, SongFrames()), pcm_);
}

// A song reads as playing the moment the play call returns, whatever its
// format, and a pause right then holds its start.
TEST_F(PlaybackTest, AStartedSongPlaysAtOnceAndAnEarlyPauseHoldsItsStart)
{
    const std::string mp3 = folder_ / "song.mp3", ogg = folder_ / "song.ogg",
                      wma = folder_ / "song.wma";
    ASSERT_EQ(EncodeSong(mp3, EncodedSong{.Encoder = "libmp3lame", .Seconds = 1.0}), "");
    ASSERT_EQ(EncodeSong(ogg, EncodedSong{.Encoder = "libvorbis", .Seconds = 1.0}), "");
    ASSERT_EQ(EncodeSong(wma, EncodedSong{.Encoder = "wmav2", .Seconds = 1.0}), "");
    for (const std::string& song : {Song(), mp3, ogg, wma}) {
        SCOPED_TRACE(song);
        const HSTREAM stream = Open(song);
        ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
        ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
        EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING);

        // Nothing has been rendered since the play call, so the position must still be 0 after the
        // pause, although the first block is already decoded.
        ASSERT_TRUE(BASS_ChannelPause(stream));
        EngineRenderManual(3000);
        EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), 0u);
        ASSERT_TRUE(BASS_ChannelPlay(stream, 0));
        EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING);
        const std::vector<int16_t> heard = EngineRenderManual(2000);
        EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), 2000u * 4);
        // Only the WAV can be compared sample for sample. The other three formats are lossy, so
        // for them the state and the position have to do.
        if (song == Song()) {
            EXPECT_EQ(heard, Slice(pcm_, 0, 2000));
        }
        // The stream is still in mid-song here. Without the stop it would go on sounding in the
        // renders for the next format.
        BASS_ChannelStop(stream);
    }
}

TEST_F(PlaybackTest, RestartPlaysFromTheBeginningAfterPauseStopOrEnd)
{
    const HSTREAM stream = Open(Song());
    const std::vector<int16_t> opening = Slice(pcm_, 0, 2000);

    ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
    EngineRenderManual(3000);
    // The pause comes at frame 3000, so a play that wrongly resumed would render frames 3000 to
    // 5000 and fail the comparison with the opening.
    BASS_ChannelPause(stream);
    ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
    EXPECT_EQ(EngineRenderManual(2000), opening) << "after pause";

    BASS_ChannelStop(stream);
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
    // Stopping keeps the place: 2000 frames were rendered since the restart, so the position is
    // 8000 bytes, and a play with 0 continues from there just as after a pause.
    EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), 2000u * 4);
    ASSERT_TRUE(BASS_ChannelPlay(stream, 0));
    EXPECT_EQ(EngineRenderManual(1000), Slice(pcm_, 2000, 1000)) << "resume after stop";
    BASS_ChannelStop(stream);
    ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
    EXPECT_EQ(EngineRenderManual(2000), opening) << "after stop";

    // At the end the position equals the length, so the next play has to rewind before it can give
    // any sound.
    RenderUntilEnd(stream);
    ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
    EXPECT_EQ(EngineRenderManual(2000), opening) << "after the end";
}

TEST_F(PlaybackTest, SeeksLandOnTheByteAndBadPositionsAreRefused)
{
    const HSTREAM stream = Open(Song());
    const QWORD length = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
    ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
    EngineRenderManual(4000);

    // The song is 88200 bytes long. The refused values are one frame past the end, far past it,
    // and two negative offsets as they look once wrapped to unsigned: -400000 and -1. The wrapped
    // ones would slip through a check that adds to the position and overflows.
    for (const QWORD refused : {length + 4, length + 400000, QWORD(0) - 400000, ~QWORD(0)}) {
        EXPECT_FALSE(BASS_ChannelSetPosition(stream, refused, BASS_POS_BYTE)) << refused;
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);
    }
    // A refused seek must change nothing, neither the reported position of 16000 bytes nor the
    // audio that comes next.
    EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), 4000u * 4);
    EXPECT_EQ(EngineRenderManual(1000), Slice(pcm_, 4000, 1000)) << "the song goes on where it was";

    ASSERT_TRUE(BASS_ChannelSetPosition(stream, 12000 * 4, BASS_POS_BYTE));
    EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), 12000u * 4);
    // The very first frame after the seek must be frame 12000. Audio decoded ahead from the old
    // place has to be dropped, or it would be heard here first.
    EXPECT_EQ(EngineRenderManual(1000), Slice(pcm_, 12000, 1000));
    ASSERT_TRUE(BASS_ChannelSetPosition(stream, 0, BASS_POS_BYTE));
    EXPECT_EQ(EngineRenderManual(1000), Slice(pcm_, 0, 1000));

    // A seek on a stopped stream is where the next resume starts.
    BASS_ChannelStop(stream);
    // Byte 80000 leaves 2050 frames, enough for the 1000 compared below.
    ASSERT_TRUE(BASS_ChannelSetPosition(stream, 20000 * 4, BASS_POS_BYTE));
    ASSERT_TRUE(BASS_ChannelPlay(stream, 0));
    EXPECT_EQ(EngineRenderManual(1000), Slice(pcm_, 20000, 1000));
}

TEST_F(PlaybackTest, LevelsVolumeAndPanActOnWhatIsSent)
{
    const HSTREAM stream = Open(Song());
    ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
    EngineRenderManual(2048);
    // The level packs both sides into one DWORD, left in the low 16 bits and right in the high 16.
    // At 440 Hz one cycle takes about 100 frames, so a block of 1024 or more covers several peaks
    // and the level comes close to the amplitude of 16000.
    const DWORD full = BASS_ChannelGetLevel(stream);
    EXPECT_NEAR(full & 0xFFFF, 16000, 60);
    EXPECT_NEAR(full >> 16, 16000, 60);

    struct Case {
        float Volume, Pan;
        double LeftGain, RightGain;
    };
    // Pan lowers the side it moves away from and leaves the other at full volume. With volume 0.8
    // and pan 0.5 the left gain is 0.8 * (1 - 0.5) = 0.4 and the right stays 0.8. Every case sets
    // both attributes, so none depends on the one before.
    for (const Case& c : {Case{0.5f, 0, 0.5, 0.5}, Case{1, -1, 1, 0}, Case{1, 1, 0, 1},
                          Case{0.8f, 0.5f, 0.4, 0.8}, Case{0, 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "volume " << c.Volume << " pan " << c.Pan);
        ASSERT_TRUE(BASS_ChannelSetAttribute(stream, BASS_ATTRIB_VOL, c.Volume));
        ASSERT_TRUE(BASS_ChannelSetAttribute(stream, BASS_ATTRIB_PAN, c.Pan));
        // Taken before rendering, as it tells which source frames the next block is made from. The
        // whole test uses 2048 + 5 * 1024 = 7168 frames, well inside the song.
        const QWORD at = BASS_ChannelGetPosition(stream, BASS_POS_BYTE) / 4;
        const std::vector<int16_t> sent = EngineRenderManual(1024);
        const std::vector<int16_t> source = Slice(pcm_, at, 1024);
        for (size_t i = 0; i < sent.size(); i += 2) {
            // One step of tolerance covers rounding either way, as when 15001 * 0.5 gives 7500.5.
            ASSERT_NEAR(sent[i], source[i] * c.LeftGain, 1.0) << i;
            ASSERT_NEAR(sent[i + 1], source[i + 1] * c.RightGain, 1.0) << i;
        }
        // The level is measured after volume and pan: for 0.8 and 0.5 it is about 6400 left and
        // 12800 right.
        const DWORD level = BASS_ChannelGetLevel(stream);
        EXPECT_NEAR(level & 0xFFFF, 16000 * c.LeftGain, 60);
        EXPECT_NEAR(level >> 16, 16000 * c.RightGain, 60);
    }
    EXPECT_FALSE(BASS_ChannelSetAttribute(stream, 99, 1));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLTYPE);
}

// However far apart the readings, each one is the peak of all that went out
// since the one before, so no click between two readings goes unseen; a
// reading with nothing sent since gives the one before again.
TEST_F(PlaybackTest, EachLevelIsThePeakOfAllSentSinceTheReadingBefore)
{
    const std::string clicks = folder_ / "clicks.wav";
    WriteFile(clicks, ClickTrack());
    const HSTREAM stream = Open(clicks);
    ASSERT_TRUE(BASS_ChannelPlay(stream, 1));

    constexpr DWORD Tick = 2029;  // 46 ms of output between readings
    std::set<int> shownLeft, shownRight;
    int readings = 0, silent = 0;
    for (;;) {
        const std::vector<int16_t> sent = EngineRenderManual(Tick);
        const DWORD level = BASS_ChannelGetLevel(stream);
        if (level == 0xFFFFFFFFu)
            break;
        ++readings;
        SCOPED_TRACE(testing::Message() << "reading " << readings);
        ASSERT_EQ(level & 0xFFFF, DWORD(Peak(sent, 0)));
        ASSERT_EQ(level >> 16, DWORD(Peak(sent, 1)));
        ASSERT_EQ(BASS_ChannelGetLevel(stream), level) << "nothing went out since: the same";
        shownLeft.insert(level & 0xFFFF);
        shownRight.insert(level >> 16);
        silent += level == 0;
    }
    EXPECT_GE(readings, 70);
    EXPECT_GE(silent, 5) << "readings over the closing silence show silence";
    for (int click = 0; click < Clicks; ++click)
        EXPECT_TRUE(shownLeft.contains(std::abs(ClickLeft(click))) ||
                    shownRight.contains(ClickRight(click)))
            << "click " << click << " never shown";

    // A reading while paused gives no level but still ends the span: after
    // the resume only the silence sent since shows.
    ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
    EngineRenderManual(441);
    ASSERT_TRUE(BASS_ChannelPause(stream));
    EXPECT_EQ(BASS_ChannelGetLevel(stream), 0xFFFFFFFFu);
    ASSERT_TRUE(BASS_ChannelPlay(stream, 0));
    EngineRenderManual(1323);
    EXPECT_EQ(BASS_ChannelGetLevel(stream), 0u);
}

TEST_F(PlaybackTest, SeveralStreamsAreMixed)
{
    const std::string other = folder_ / "other.wav";
    const std::string otherWav = MakeWav(44100, 2, 0.5, 1000.0, 9000);
    WriteFile(other, otherWav);
    const std::vector<int16_t> otherPcm = WavSamples(otherWav);
    const HSTREAM first = Open(Song()), second = Open(other);
    ASSERT_TRUE(BASS_ChannelPlay(first, 1));
    // No render happens between the two play calls, so both songs start on the first frame of the
    // same block and can be added index by index.
    ASSERT_TRUE(BASS_ChannelPlay(second, 1));
    const std::vector<int16_t> mixed = EngineRenderManual(3000);
    // The samples are added as int, so the expected sum cannot wrap. With amplitudes 16000 and
    // 9000 it stays within 25000, and the clamp does not come into play.
    for (size_t i = 0; i < mixed.size(); ++i)
        ASSERT_EQ(mixed[i], std::clamp(pcm_[i] + otherPcm[i], -32768, 32767)) << i;
}

TEST_F(PlaybackTest, MonoLowRateSongCountsBytesInItsOwnFormat)
{
    const std::string mono = folder_ / "mono.wav";
    WriteFile(mono, MakeWav(22050, 1, 1.0, 300.0, 12000));
    const HSTREAM stream = Open(mono);
    ASSERT_NE(stream, 0u);
    // One second of 22050 Hz mono at two bytes a sample is 44100 bytes. The resampled stereo
    // output would be four times that.
    EXPECT_EQ(BASS_ChannelGetLength(stream, BASS_POS_BYTE), 44100u);
    ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
    EngineRenderManual(44100 / 2);  // half a second of output
    // 22050 output frames are half a second, which is 11025 source frames or 22050 bytes. The
    // tolerance of 4 bytes is two mono frames.
    EXPECT_NEAR(double(BASS_ChannelGetPosition(stream, BASS_POS_BYTE)), 22050.0, 4.0);
    const std::vector<int16_t> rest = RenderUntilEnd(stream);
    // The rendered audio is stereo at 44100 Hz, so the second half of the song is again about
    // 22050 frames. 1100 frames are some 25 ms of leeway.
    EXPECT_NEAR(double(rest.size() / 2), 44100 / 2, 1100);
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
}

TEST_F(PlaybackTest, IdleStreamsHoldNoFileAndPlayingOnesLetGoAtStopAndEnd)
{
    // Long enough that the decoders are still reading when the test looks.
    const std::string longSong = folder_ / "long.wav";
    WriteWavFile(longSong, 44100, 2, 4.0);
    // Counted after the song is written and the engine is up, so that only descriptors opened for
    // streams can make a difference.
    const size_t before = OpenDescriptors();
    std::vector<HSTREAM> streams;
    for (int i = 0; i < 300; ++i)
        streams.push_back(Open(longSong));
    EXPECT_EQ(OpenDescriptors(), before);

    ASSERT_TRUE(BASS_ChannelPlay(streams[0], 1));
    ASSERT_TRUE(BASS_ChannelPlay(streams[1], 1));
    EngineRenderManual(2000);
    // Two of the 300 streams are playing, and each holds one descriptor.
    EXPECT_EQ(OpenDescriptors(), before + 2);
    // The two streams let go in different ways, one by being stopped and the other by running out.
    BASS_ChannelStop(streams[0]);
    RenderUntilEnd(streams[1]);
    // The decoder thread closes files between its passes.
    for (int i = 0; i < 100 && OpenDescriptors() != before; ++i)
        usleep(10000);
    // The wait above gives up after about a second, 100 rounds of 10 ms, so a descriptor that
    // stays open fails here instead of hanging the test.
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(PlaybackTest, SongDeletedWhilePlayingEndsWithoutHarm)
{
    const HSTREAM stream = Open(Song());
    ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
    EngineRenderManual(1000);
    // On Linux an unlinked file stays readable through descriptors already open, but its path can
    // no longer be opened.
    ASSERT_EQ(unlink(Song().c_str()), 0);
    RenderUntilEnd(stream);
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
    // Playing it again finds the file gone: it ends at once instead of hanging.
    ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
    RenderUntilEnd(stream, 44100);
    // The second play call returned success, so the missing file shows only in the stream going
    // back to stopped.
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
}

TEST_F(PlaybackTest, TruncatedSongsOpenAndEndWhereTheirDataEnds)
{
    // A WAV whose data stops short of its header's promise has the length
    // it holds, and plays that much.
    const std::string cut = wav_.substr(0, wav_.size() / 3);
    // This replaces the song from the set-up, so pcm_ and SongFrames() no longer describe what is
    // on disk.
    WriteFile(Song(), cut);
    const HSTREAM wav = Open(Song());
    ASSERT_NE(wav, 0u) << BASS_ErrorGetCode();
    // Rounded down to whole frames: a third of 88244 bytes is 29414, less the header 29370, which
    // holds 7342 frames or 29368 bytes.
    const QWORD held = (cut.size() - 44) / 4 * 4;
    EXPECT_EQ(BASS_ChannelGetLength(wav, BASS_POS_BYTE), held);
    ASSERT_TRUE(BASS_ChannelPlay(wav, 1));
    EXPECT_NEAR(double(RenderUntilEnd(wav).size() / 2), double(held / 4), 1024);
    EXPECT_EQ(BASS_ChannelIsActive(wav), BASS_ACTIVE_STOPPED);

    // A cut-off MP3 opens and ends where its data ends.
    const std::string mp3 = folder_ / "cut.mp3";
    ASSERT_EQ(EncodeSong(mp3, EncodedSong{.Encoder = "libmp3lame", .Seconds = 3.0}), "");
    const std::string whole = ReadFile(mp3);
    WriteFile(mp3, whole.substr(0, whole.size() / 3));
    const HSTREAM stream = Open(mp3);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
    const std::vector<int16_t> heard = RenderUntilEnd(stream, 44100 * 5);
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
    // A third of a 3-second song's bytes is about one second of sound, so some 44100 frames are
    // expected, give or take 4410.
    EXPECT_NEAR(heard.size() / 2 / 44100.0, 1.0, 0.1);
}

}  // namespace
