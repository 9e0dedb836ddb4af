// Creating streams: lengths and conversions, the ID3v1 block, awkward paths,
// every kind of bad file, and the handle checks of the channel calls.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "engine/Probe.h"
#include "engine/SongBytes.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/EncodedFixtures.h"
#include "tests/support/FifoTrap.h"
#include "tests/support/TempFolder.h"

namespace {

using StreamCreateTest = ManualEngineTest;

// Byte figures come from rate × channels × 2 bytes a sample: 44100 × 2 × 2 = 176400 for one second
// of stereo, and 22050 × 1 × 2 × 2 s = 88200 for the mono song. Two formats are open at once, so a
// conversion that went by one fixed format, or by the stream made last, would get one of them
// wrong.
TEST_F(StreamCreateTest, WavLengthAndConversionsUseTheSongsOwnFormat)
{
    TempFolder folder;
    WriteWavFile(folder / "stereo.wav", 44100, 2, 1.0);
    WriteWavFile(folder / "mono.wav", 22050, 1, 2.0);
    const HSTREAM stereo = Open(folder / "stereo.wav");
    // Only this stream carries BASS_SAMPLE_FX, so the mono figures below also show that the flag
    // leaves the count at two bytes a sample.
    const HSTREAM mono = Open(folder / "mono.wav", BASS_SAMPLE_FX);
    ASSERT_NE(stereo, 0u);
    ASSERT_NE(mono, 0u);
    EXPECT_NE(stereo, mono);
    EXPECT_EQ(BASS_ChannelGetLength(stereo, BASS_POS_BYTE), 176400u);
    EXPECT_EQ(BASS_ChannelGetLength(mono, BASS_POS_BYTE), 88200u);
    EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(stereo, 176400), 1.0);
    EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(mono, 88200), 2.0);
    // 2.27 s lies past the end of this one-second song, so the result must not be clamped to the
    // length: 2.27 × 176400 = 400428. A double cannot hold 2.27 exactly, so a change in how the
    // product is rounded can show up here.
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(stereo, 2.27), 400428u);
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(mono, 0.5), 22050u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
}

TEST_F(StreamCreateTest, CompressedSongsReportTheirLengthWithoutDecoding)
{
    TempFolder folder;
    for (const char* encoder : {"libmp3lame", "libvorbis", "wmav2"}) {
        SCOPED_TRACE(encoder);
        const std::string extension = std::strcmp(encoder, "libmp3lame") == 0  ? ".mp3"
                                      : std::strcmp(encoder, "libvorbis") == 0 ? ".ogg"
                                                                               : ".wma";
        const std::string path = folder / (std::string("song") + extension);
        ASSERT_EQ(EncodeSong(path, EncodedSong{.Encoder = encoder, .Seconds = 3.0}), "");
        const HSTREAM stream = Open(path);
        ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
        // Nothing has been played or rendered yet, so this length can come only from what opening
        // the file found.
        const double seconds =
            BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetLength(stream, BASS_POS_BYTE));
        // Lossy codecs work in whole blocks of samples and may pad the ends, so the length is held
        // to 2.85 to 3.15 s instead of exactly 3.
        EXPECT_NEAR(seconds, 3.0, 0.15);
    }
}

TEST_F(StreamCreateTest, Id3v1BlockIsHandedOutAsItStandsForAnyLiveStream)
{
    TempFolder folder;
    const Id3v1Fields fields{"Title", "Artist", "Album", "1999", "Comment", 17};
    WriteWavFile(folder / "tagged.wav", 44100, 2, 0.1, &fields);
    WriteWavFile(folder / "plain.wav", 44100, 2, 0.1);

    // The stream made last: its probe's block.
    const HSTREAM tagged = Open(folder / "tagged.wav");
    const char* block = BASS_ChannelGetTags(tagged, BASS_TAG_ID3);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
    // The block has a fixed 128 bytes and need not end in a zero byte, so the length is given
    // instead of letting the string look for an end.
    EXPECT_EQ(std::string(block, 128), MakeId3v1Block(fields));

    // An older stream's block is read again, after streams with none.
    const HSTREAM plain = Open(folder / "plain.wav");
    // Twenty more probes come between the tagged stream and the next question about it, so an
    // answer taken from the latest probe would be wrong by then.
    for (int i = 0; i < 20; ++i)
        Open(folder / "plain.wav");
    block = BASS_ChannelGetTags(tagged, BASS_TAG_ID3);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(block, 128), MakeId3v1Block(fields));
    // A live stream without a block and a dead handle both give a null pointer; only the error
    // code tells them apart, NOTAVAIL here and HANDLE after the free below.
    EXPECT_EQ(BASS_ChannelGetTags(plain, BASS_TAG_ID3), nullptr);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);

    // A freed stream has no block, even the one handed out last.
    block = BASS_ChannelGetTags(tagged, BASS_TAG_ID3);
    // The block was fetched again just before this, so an answer that looked at the last block
    // before checking the handle would still hand it out.
    ASSERT_TRUE(BASS_StreamFree(tagged));
    EXPECT_EQ(BASS_ChannelGetTags(tagged, BASS_TAG_ID3), nullptr);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

TEST_F(StreamCreateTest, AwkwardPathsOpenAndPlay)
{
    TempFolder folder;
    // The long name comes to 244 bytes, below the 255 that common Linux file systems allow, so a
    // refusal would be the engine's own. The last name checks that the extension's case does not
    // matter.
    for (const std::string& name : std::vector<std::string>{
             "Don't Stop.wav", "  spaced  name .wav", "Ωμέγα – Ünïcødé 日本 🎵.wav",
             std::string(240, 'x') + ".wav", "UPPER.WAV"}) {
        SCOPED_TRACE(name);
        WriteWavFile(folder / name, 44100, 2, 0.05);
        const HSTREAM stream = Open(folder / name);
        ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
        ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
        // The file is needed again once the song plays, so a path that survives creation but is
        // altered on its way to the decoder shows up here as silence.
        EXPECT_GT(Peak(RenderUntilEnd(stream), 0), 10000);
    }
}

TEST_F(StreamCreateTest, BadFilesAreRefusedWithAClearCode)
{
    TempFolder folder;
    const std::string wav = MakeWav(44100, 2, 0.2);
    std::string garbage;
    // The values run through 0 to 199 and start over every 200 bytes (11, 48, 85 and so on). No
    // byte is ever 0xFF, so no MPEG frame sync can turn up in the garbage by chance.
    for (int i = 0; i < 5000; ++i)
        garbage.push_back(static_cast<char>((i * 37 + 11) % 200));
    // An ID3v2 header announcing ~256 MB of tag in a small file.
    const std::string hugeId3v2 =
        std::string("ID3\x03\x00\x00\x7f\x7f\x7f\x7f", 10) + std::string(300, 'a');
    // A folder with a song's extension must fail as a file that cannot be opened, not as one with
    // bad contents.
    mkdir((folder / "folder.mp3").c_str(), 0700);

    struct Case {
        std::string Name, Bytes;
        int Code;
    };
    // FILEOPEN stands for a path that gives no readable file, FILEFORM for a file whose contents
    // are no song. The WAV cut to 30 bytes ends inside its format chunk, which needs 12 + 8 + 16 =
    // 36 bytes to be whole. The ID3v2 size of four 0x7f bytes is 28 set bits, 268435455, against
    // 300 bytes that follow.
    std::vector<Case> cases = {
        {"missing.mp3", "", BASS_ERROR_FILEOPEN},
        {"folder.mp3", "", BASS_ERROR_FILEOPEN},
        {"words.mp3", "This is a text file, not a song.\nSecond line.\n", BASS_ERROR_FILEFORM},
        {"id3v2-too-big.mp3", hugeId3v2, BASS_ERROR_FILEFORM},
        {"header-only.wav", wav.substr(0, 30), BASS_ERROR_FILEFORM},
        {"song.xyz", "", BASS_ERROR_FILEFORM},
    };
    for (const char* extension : {"mp3", "ogg", "wma", "wav", "MP3"}) {
        cases.push_back({std::string("empty.") + extension, "", BASS_ERROR_FILEFORM});
        cases.push_back({std::string("garbage.") + extension, garbage, BASS_ERROR_FILEFORM});
        cases.push_back({std::string("short.") + extension, "RIFF", BASS_ERROR_FILEFORM});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // These two must not be written: the first has to stay absent, and the second is already a
        // folder.
        if (c.Name != "missing.mp3" && c.Name != "folder.mp3")
            WriteFile(folder / c.Name, c.Bytes);
        EXPECT_EQ(Open(folder / c.Name), 0u);
        EXPECT_EQ(BASS_ErrorGetCode(), c.Code);
    }
    // A null path gets the same code as a missing file and must not be dereferenced.
    EXPECT_EQ(BASS_StreamCreateFile(0, nullptr, 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
}

// A header's sample rate is held to what songs have, whichever reader takes
// it: ours by the extension, or TagLib's by the contents. Such a file is
// refused before anything is decoded.
TEST_F(StreamCreateTest, SampleRatesNoSongHasAreRefusedWithError25)
{
    struct Case {
        int Rate;
        int Code;
    };
    // Both limits are inclusive: 1000 and 768000 pass, while 999 and 768001 are refused.
    const Case cases[] = {{1, BASS_ERROR_FREQ}, {100, BASS_ERROR_FREQ}, {999, BASS_ERROR_FREQ},
                          {1000, BASS_OK},      {5512, BASS_OK},        {6000, BASS_OK},
                          {8000, BASS_OK},      {768000, BASS_OK},      {768001, BASS_ERROR_FREQ}};
    TempFolder folder;
    for (const Case& c : cases) {
        // The duration is chosen so that each file holds 8000 frames whatever its rate: 8000 s at
        // 1 Hz, 1 s at 8000 Hz. That keeps the files small and lets one length, 8000 × 4 bytes,
        // serve all accepted rates.
        const std::string wav = MakeWav(c.Rate, 2, 8000.0 / c.Rate);
        MemorySongBytes bytes(reinterpret_cast<const uint8_t*>(wav.data()), wav.size());
        EXPECT_EQ(ProbeWithTagLib(bytes, "song.wav").ErrorCode, c.Code) << c.Rate << " Hz";
        // The same bytes go under both names, so the outcome may not depend on which reader the
        // name leads to.
        for (const char* name : {"song.wav", "song.bin"}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(c.Rate) + " Hz");
            WriteFile(folder / name, wav);
            const HSTREAM stream = Open(folder / name);
            ASSERT_EQ(BASS_ErrorGetCode(), c.Code);
            if (c.Code != BASS_OK) {
                EXPECT_EQ(stream, 0u);
                continue;
            }
            EXPECT_EQ(BASS_ChannelGetLength(stream, BASS_POS_BYTE), 8000u * 4);
            ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
            EXPECT_GT(Peak(RenderUntilEnd(stream), 0), 10000) << "the song sounds";
            BASS_StreamFree(stream);
        }
    }
}

// What lies at a song's path may have become a pipe or a device since it was
// stored: the engine takes it for a file it cannot open, the way it takes a
// vanished one, and never waits on it, neither to create a stream nor to play.
// A probe kept from an earlier run may be damaged: a stream is made only of
// what a probe of ours can give.
TEST_F(StreamCreateTest, AProbeFromElsewhereIsHeldToWhatAProbeCanGive)
{
    struct Case {
        uint32_t Rate, Channels;
        int Expected;
    };
    // The bare codes are 41 for BASS_ERROR_FILEFORM and 25 for BASS_ERROR_FREQ. A rate of 0 counts
    // as a malformed probe, while 1 is a rate out of range. 65538 is 65536 + 2, so a channel count
    // cut to 16 bits before the check would pass as stereo.
    for (const Case& c :
         {Case{44100, 2, BASS_OK}, Case{44100, 32, BASS_OK}, Case{0, 2, 41}, Case{44100, 0, 41},
          Case{44100, 33, 41}, Case{44100, 65538, 41}, Case{1, 2, 25}, Case{999, 2, 25},
          Case{1000, 2, BASS_OK}, Case{768000, 2, BASS_OK}, Case{768001, 2, 25}}) {
        ProbeResult probe;
        probe.SampleRate = c.Rate;
        probe.Channels = c.Channels;
        probe.LengthFrames = 100;
        // The test writes no file at this path, so the stream is made from the probe's figures
        // alone.
        const HSTREAM stream = StreamCreateProbed("/music/song.wav", probe);
        EXPECT_EQ(BASS_ErrorGetCode(), c.Expected) << c.Rate << " Hz, " << c.Channels;
        if (c.Expected == BASS_OK) {
            // Frames × channels × 2 bytes: 400 for stereo, 6400 for 32 channels.
            EXPECT_EQ(BASS_ChannelGetLength(stream, BASS_POS_BYTE), 100u * c.Channels * 2);
        } else {
            EXPECT_EQ(stream, 0u);
        }
    }
}

TEST_F(StreamCreateTest, PipesAndDevicesCannotBeOpenedAndNeverBlock)
{
    TempFolder folder;
    FifoTrap pipe(folder / "pipe.mp3");
    // The link itself is no device, so the check has to look at what the path leads to.
    ASSERT_EQ(::symlink("/dev/null", (folder / "device.wav").c_str()), 0);
    for (const char* name : {"pipe.mp3", "device.wav"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Open(folder / name), 0u);
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
    }

    // A song that turns into a pipe between stream creation and play ends at once.
    WriteWavFile(folder / "song.wav", 44100, 2, 1.0);
    const HSTREAM stream = Open(folder / "song.wav");
    ASSERT_NE(stream, 0u);
    // The name has to be free before the pipe can take it. The stream already exists by then, so
    // only the opening for playback meets the pipe.
    ASSERT_EQ(::unlink((folder / "song.wav").c_str()), 0);
    FifoTrap turned(folder / "song.wav");
    // Play itself still succeeds; the unusable file shows only afterwards, as a stream that has
    // stopped.
    ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
    RenderUntilEnd(stream, 44100);
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
    // Both traps are read last, so they cover creation and playback alike.
    EXPECT_FALSE(pipe.Sprung());
    EXPECT_FALSE(turned.Sprung());
}

TEST_F(StreamCreateTest, EveryChannelCallRefusesABadHandle)
{
    TempFolder folder;
    WriteWavFile(folder / "song.wav", 44100, 2, 0.1);
    const HSTREAM good = Open(folder / "song.wav");
    ASSERT_NE(good, 0u);
    // Each entry also checks the value its call returns on failure, except Bytes2Seconds, where
    // only the error code is checked. IsActive's 0 is also what a stopped stream gives, so there
    // the code alone reveals the bad handle.
    const std::vector<std::pair<const char*, std::function<void(DWORD)>>> calls = {
        {"GetLength", [](DWORD h) { EXPECT_EQ(BASS_ChannelGetLength(h, 0), 0u); }},
        {"Bytes2Seconds", [](DWORD h) { BASS_ChannelBytes2Seconds(h, 100); }},
        {"Seconds2Bytes", [](DWORD h) { EXPECT_EQ(BASS_ChannelSeconds2Bytes(h, 1.0), 0u); }},
        {"GetTags", [](DWORD h) { EXPECT_EQ(BASS_ChannelGetTags(h, 0), nullptr); }},
        {"Play", [](DWORD h) { EXPECT_FALSE(BASS_ChannelPlay(h, 1)); }},
        {"Pause", [](DWORD h) { EXPECT_FALSE(BASS_ChannelPause(h)); }},
        {"Stop", [](DWORD h) { EXPECT_FALSE(BASS_ChannelStop(h)); }},
        {"IsActive", [](DWORD h) { EXPECT_EQ(BASS_ChannelIsActive(h), 0u); }},
        {"GetPosition", [](DWORD h) { EXPECT_EQ(BASS_ChannelGetPosition(h, 0), 0u); }},
        {"SetPosition", [](DWORD h) { EXPECT_FALSE(BASS_ChannelSetPosition(h, 0, 0)); }},
        {"SetVolume",
         [](DWORD h) { EXPECT_FALSE(BASS_ChannelSetAttribute(h, BASS_ATTRIB_VOL, 0.5f)); }},
        {"SetPan",
         [](DWORD h) { EXPECT_FALSE(BASS_ChannelSetAttribute(h, BASS_ATTRIB_PAN, 0.0f)); }},
        {"GetLevel", [](DWORD h) { EXPECT_EQ(BASS_ChannelGetLevel(h), 0xFFFFFFFFu); }},
    };
    // Only one stream is open, so the numbers on either side of its handle name nothing; zero and
    // all ones are the extremes.
    for (const DWORD bad : {DWORD(0), good + 1, good - 1, DWORD(0xFFFFFFFF)}) {
        for (const auto& [name, call] : calls) {
            SCOPED_TRACE(testing::Message() << name << " on " << bad);
            // Without this reset, a call that forgot to set an error would pass on the
            // BASS_ERROR_HANDLE left by the call before it.
            BASS_ChannelGetLength(good, 0);  // leaves error 0 behind
            call(bad);
            EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
        }
    }
    // A handle from before BASS_Free names nothing in the next session.
    BASS_Free();
    ASSERT_TRUE(EngineInitManual(44100));
    WriteWavFile(folder / "again.wav", 44100, 2, 0.1);
    // With a stream open in the new session, a handle count that started over could give it the
    // old number, and the play below would then succeed.
    Open(folder / "again.wav");
    EXPECT_FALSE(BASS_ChannelPlay(good, 1));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

}  // namespace
