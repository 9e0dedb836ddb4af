// Engine start and stop over the real SDL2 output (dummy and disk drivers)
// and the codes of calls made in the wrong state.
#include <dirent.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "tests/engine/EngineTestSupport.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TempFolder.h"

namespace {

// Sets an environment variable for a scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name)) {
            old_ = old;
            had_ = true;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

bool WaitUntilStopped(HSTREAM stream, int seconds)
{
    for (int i = 0; i < seconds * 100; ++i) {
        if (BASS_ChannelIsActive(stream) == BASS_ACTIVE_STOPPED)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(EngineSetupTest, VersionIsTwoPointFour)
{
    EXPECT_EQ(BASS_GetVersion() >> 16, 0x0204u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
}

TEST(EngineSetupTest, CallsBeforeInitAndWrongInitsAreRefused)
{
    TempFolder folder;
    WriteWavFile(folder / "song.wav", 44100, 2, 0.1);
    EXPECT_EQ(BASS_StreamCreateFile(0, (folder / "song.wav").c_str(), 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    BASS_INFO info;
    EXPECT_FALSE(BASS_GetInfo(&info));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    EXPECT_FALSE(BASS_Free());
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    EXPECT_FALSE(BASS_Init(7, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);

    ASSERT_TRUE(EngineInitManual(44100));
    EXPECT_FALSE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
    EXPECT_TRUE(BASS_Free());
}

TEST(EngineSetupTest, NoOutputMeansInitFails)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    EXPECT_FALSE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DRIVER);
    EXPECT_FALSE(BASS_Free());
}

// After a failed start, the engine starts, plays, stops and starts again.
TEST(EngineSetupTest, StartsAgainAfterAFailedStartAndAfterFree)
{
    TempFolder folder;
    WriteWavFile(folder / "song.wav", 44100, 2, 0.1);
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
        EXPECT_FALSE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DRIVER);
    }
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    for (int start = 0; start < 2; ++start) {
        ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr)) << BASS_ErrorGetCode();
        const HSTREAM stream = BASS_StreamCreateFile(0, (folder / "song.wav").c_str(), 0, 0, 0);
        ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
        EXPECT_TRUE(WaitUntilStopped(stream, 10));
        EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE),
                  BASS_ChannelGetLength(stream, BASS_POS_BYTE));
        EXPECT_TRUE(BASS_Free());
    }
}

TEST(EngineSetupTest, PlaysThroughSdlDummyOutputInRealTime)
{
    TempFolder folder;
    WriteWavFile(folder / "song.wav", 44100, 2, 0.3);
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr)) << BASS_ErrorGetCode();
    BASS_INFO info;
    ASSERT_TRUE(BASS_GetInfo(&info));
    EXPECT_EQ(info.freq, 44100u);
    EXPECT_EQ(info.speakers, 2u);
    const HSTREAM stream = BASS_StreamCreateFile(0, (folder / "song.wav").c_str(), 0, 0, 0);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
    bool moved = false;
    for (int i = 0; i < 1000 && !moved; ++i) {
        moved = BASS_ChannelGetPosition(stream, BASS_POS_BYTE) > 0;
        if (!moved)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(moved) << "the position never left the start";
    EXPECT_TRUE(WaitUntilStopped(stream, 10));
    // The output takes the song at the sound card's pace: 0.3 s of sound
    // cannot be through in much less, however quick the machine (one
    // 2048-frame buffer of slack). A slow machine only makes it later.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
    EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE),
              BASS_ChannelGetLength(stream, BASS_POS_BYTE));
    EXPECT_TRUE(BASS_Free());
}

// The sound notice comes through the descriptor, which the output's own
// thread makes readable while a song plays, and stops with it: none while
// it is paused, none once it has ended.
TEST(EngineSetupTest, TheSoundNoticeFollowsWhatTheOutputPlays)
{
    TempFolder folder;
    WriteWavFile(folder / "song.wav", 44100, 2, 0.5);
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    const int sounds = EngineSoundDescriptor();
    ASSERT_GE(sounds, 0);
    const auto readable = [sounds](int ms) {
        pollfd wait{sounds, POLLIN, 0};
        return ::poll(&wait, 1, ms) == 1;
    };
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr)) << BASS_ErrorGetCode();
    EngineTakeSound();
    EXPECT_FALSE(readable(0));
    const HSTREAM stream = BASS_StreamCreateFile(0, (folder / "song.wav").c_str(), 0, 0, 0);
    ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
    // Two sends, each seen through the descriptor.
    for (int send = 0; send < 2; ++send) {
        ASSERT_TRUE(readable(5000)) << send;
        EXPECT_TRUE(EngineTakeSound());
        EXPECT_FALSE(readable(0));  // read empty by the take
    }
    ASSERT_TRUE(BASS_ChannelPause(stream));
    // At most the batch being mixed while the pause came.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EngineTakeSound();
    EXPECT_FALSE(readable(200));
    EXPECT_FALSE(EngineTakeSound());
    ASSERT_TRUE(BASS_ChannelPlay(stream, 0));
    EXPECT_TRUE(readable(5000));
    EXPECT_TRUE(EngineTakeSound());
    EXPECT_TRUE(WaitUntilStopped(stream, 10));
    EngineTakeSound();
    EXPECT_FALSE(readable(200));
    EXPECT_FALSE(EngineTakeSound());
    EXPECT_TRUE(BASS_Free());
}

// Whether SDL's playback thread, which lives as long as its device is open, runs.
bool AudioDeviceOpen()
{
    bool found = false;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* task = readdir(tasks)) {
            const std::string name =
                ReadFile(std::string("/proc/self/task/") + task->d_name + "/comm");
            found |= name.rfind("SDLAudioP", 0) == 0;
        }
        closedir(tasks);
    }
    return found;
}

// Whether the device is (open) or is not (!open) within ten seconds; the
// thread names itself once it runs.
bool DeviceComesTo(bool open)
{
    for (int i = 0; i < 1000; ++i) {
        if (AudioDeviceOpen() == open)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The device stays open past a song's end, so that its last frames are heard
// and a song that follows finds it, and is let go once it has been idle for
// a while: an idle player does not wake up for silence.
TEST(EngineSetupTest, AnIdleDeviceIsLetGoAWhileAfterTheSound)
{
    TempFolder folder;
    WriteWavFile(folder / "song.wav", 44100, 2, 0.2);
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr)) << BASS_ErrorGetCode();
    EXPECT_FALSE(AudioDeviceOpen()) << "the start-up check's device is closed again";
    const HSTREAM stream = BASS_StreamCreateFile(0, (folder / "song.wav").c_str(), 0, 0, 0);
    ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
    ASSERT_TRUE(DeviceComesTo(true));
    ASSERT_TRUE(WaitUntilStopped(stream, 10));
    const auto ended = std::chrono::steady_clock::now();
    EXPECT_TRUE(AudioDeviceOpen()) << "let go at once";
    EXPECT_TRUE(DeviceComesTo(false)) << "still open ten seconds after the end";
    EXPECT_GE(std::chrono::steady_clock::now() - ended, std::chrono::milliseconds(500));
    // And taken again for the next song.
    ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
    EXPECT_TRUE(DeviceComesTo(true));
    EXPECT_TRUE(BASS_Free());
}

TEST(EngineSetupTest, DiskOutputFileHoldsTheDecodedSong)
{
    TempFolder folder;
    const std::string wav = MakeWav(44100, 2, 0.3, 523.0, 20000);
    WriteFile(folder / "song.wav", wav);
    const std::string pcm = wav.substr(44);
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv file("SDL_DISKAUDIOFILE", folder / "out.raw");
        ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr)) << BASS_ErrorGetCode();
        const HSTREAM stream = BASS_StreamCreateFile(0, (folder / "song.wav").c_str(), 0, 0, 0);
        ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
        EXPECT_TRUE(WaitUntilStopped(stream, 10));
        ASSERT_TRUE(BASS_Free());
    }
    const std::string raw = ReadFile(folder / "out.raw");
    // Silence before and after; the song itself whole and unchanged.
    EXPECT_NE(raw.find(pcm), std::string::npos) << "raw output of " << raw.size() << " bytes";
}

}  // namespace
