// Our own header readers against TagLib and the decoder: they must give the
// same format and length for the files they claim, and leave every file
// they cannot vouch for to TagLib.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/HeadTailFile.h"
#include "engine/HeaderProbe.h"
#include "engine/Probe.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/EncodedFixtures.h"
#include "tests/support/TempFolder.h"

namespace {

// Runs TagLib over the song held in memory, so the reference does not touch the disk or the header
// readers. Only the extension of the made-up name "song." comes from the caller.
ProbeResult ByTagLib(const std::string& bytes, const std::string& extension)
{
    MemorySongBytes memory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return ProbeWithTagLib(memory, "song." + extension);
}

// Returns whether the header readers claim the bytes. Tests that expect a refusal look only at
// this return value, not at `result`.
bool ClaimedInMemory(const std::string& bytes, const std::string& extension, ProbeResult& result)
{
    MemorySongBytes memory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return ProbeHeaders(memory, extension, result);
}

// Sample frames the ffmpeg program decodes from `path` at its own rate;
// -1 when the program is missing.
long DecodedFrames(const std::string& path)
{
    // Mono 16-bit output makes every sample frame two bytes, whatever the song's channel count, so
    // the byte count from wc halves to frames. The path stands in single quotes and so must not
    // contain one itself.
    const std::string command =
        "ffmpeg -nostdin -v error -i '" + path + "' -f s16le -ac 1 - 2>/dev/null | wc -c";
    FILE* pipe = popen(command.c_str(), "r");
    long bytes = -1;
    // Covers a pipe that could not be opened as well as output that is not a number.
    if (pipe == nullptr || std::fscanf(pipe, "%ld", &bytes) != 1)
        bytes = -1;
    if (pipe != nullptr)
        pclose(pipe);
    // With no ffmpeg program wc still runs and prints 0, so 0 has to count as missing too. A song
    // that decodes to nothing therefore gives -1 as well.
    return bytes > 0 ? bytes / 2 : -1;
}

const Id3v1Fields Tag{"Title", "Artist", "Album", "1999", "Comment", 17};

// One song to encode and the tag to put before it. SampleRate and Channels go to the encoder; the
// probe's answers are checked against TagLib's, not against these fields.
struct EncodedCase {
    const char* Encoder;
    const char* Extension;
    int SampleRate;
    int Channels;
    int BitRate;
    uint32_t Id3v2Bytes;  // a tag in front; past 4 KB it is bigger than the head window
};

TEST(HeaderProbeTest, ClaimedSongsGetTagLibsFormatAndLength)
{
    // The two tag sizes take different ways to the first frame: after 300 bytes it still lies in
    // the head window, after 20000 it has to be read from further on.
    const EncodedCase cases[] = {
        {"libmp3lame", "mp3", 44100, 2, 128000, 0},
        {"libmp3lame", "mp3", 44100, 2, 128000, 20000},
        {"libmp3lame", "mp3", 48000, 1, 64000, 300},  // MPEG-1 mono: a shorter side info
        {"libmp3lame", "mp3", 22050, 1, 32000, 0},    // MPEG-2
        {"libmp3lame", "mp3", 22050, 2, 64000, 0},
        {"libmp3lame", "mp3", 8000, 1, 16000, 0},  // MPEG-2.5
        {"libvorbis", "ogg", 44100, 2, 128000, 0},
        {"libvorbis", "ogg", 22050, 1, 64000, 0},
        {"wmav2", "wma", 44100, 2, 128000, 0},
        {"wmav2", "wma", 22050, 1, 64000, 0},
    };
    TempFolder folder;
    for (const EncodedCase& c : cases) {
        SCOPED_TRACE(std::string(c.Encoder) + " " + std::to_string(c.SampleRate) + " Hz, " +
                     std::to_string(c.Channels) + " channels, ID3v2 " +
                     std::to_string(c.Id3v2Bytes));
        const std::string encoded = folder / (std::string("encoded.") + c.Extension);
        ASSERT_EQ(EncodeSong(encoded, {.Encoder = c.Encoder,
                                       .SampleRate = c.SampleRate,
                                       .Channels = c.Channels,
                                       .Seconds = 2.3,
                                       .BitRate = c.BitRate}),
                  "");
        std::string bytes = ReadFile(encoded);
        if (c.Id3v2Bytes > 0)
            bytes = MakeBlankId3v2Tag(c.Id3v2Bytes) + bytes;
        bytes += MakeId3v1Block(Tag);  // as most libraries have them, Ogg and WMA files included
        const std::string path = folder / (std::string("song.") + c.Extension);
        WriteFile(path, bytes);

        HeadTailFile file(path);
        ProbeResult quick;
        // Asserted first, so that the checks below judge the header readers' own answer. The next
        // line then requires ProbeFile to report the same length.
        ASSERT_TRUE(ProbeHeaders(file, c.Extension, quick));
        EXPECT_EQ(ProbeFile(path).LengthFrames, quick.LengthFrames);
        const ProbeResult reference = ByTagLib(bytes, c.Extension);
        ASSERT_EQ(reference.ErrorCode, 0);
        EXPECT_EQ(quick.SampleRate, reference.SampleRate);
        EXPECT_EQ(quick.Channels, reference.Channels);
        EXPECT_TRUE(quick.HasId3v1);
        EXPECT_EQ(quick.Id3v1, reference.Id3v1);
        // MP3 and Vorbis lengths are exactly what the decoder delivers (for
        // MP3 without the encoder's delay and padding, which TagLib counts
        // in); WMA's header gives TagLib's length to the millisecond.
        if (std::string(c.Extension) == "wma") {
            // One millisecond in sample frames, plus one for rounding: 45.1 at 44100 Hz, 23.05 at
            // 22050 Hz.
            EXPECT_NEAR(double(quick.LengthFrames), double(reference.LengthFrames),
                        c.SampleRate / 1000.0 + 1);
        } else {
            const long decoded = DecodedFrames(path);
            // GTEST_SKIP returns from the whole test, not just from this turn of the loop.
            if (decoded < 0)
                GTEST_SKIP() << "no ffmpeg program";
            EXPECT_EQ(long(quick.LengthFrames), decoded);
        }
    }
}

TEST(HeaderProbeTest, ConstantBitrateMp3WithoutInfoFrameIsCountedByItsBytes)
{
    TempFolder folder;
    const std::string path = folder / "plain.mp3";
    // `-write_xing 0` leaves out the Info frame, so no header holds a frame count and the length
    // has to come from the byte count and the bitrate.
    const std::string command =
        "ffmpeg -nostdin -v error -f lavfi -i sine=frequency=440:duration=3 -c:a libmp3lame "
        "-b:a 128k -write_xing 0 -y '" +
        path + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "no ffmpeg program";
    std::string bytes = ReadFile(path) + MakeId3v1Block(Tag);
    ProbeResult quick;
    ASSERT_TRUE(ClaimedInMemory(bytes, "mp3", quick));
    const ProbeResult reference = ByTagLib(bytes, "mp3");
    EXPECT_EQ(quick.SampleRate, 44100u);
    // 1152 sample frames are one MPEG-1 layer III frame. The check against the nominal 3 seconds
    // is looser, 0.06 s or 2646 sample frames, because the encoder's delay and padding stay in the
    // count when no Info frame tells them.
    EXPECT_NEAR(double(quick.LengthFrames), double(reference.LengthFrames), 1152);
    EXPECT_NEAR(quick.LengthFrames / 44100.0, 3.0, 0.06);
}

TEST(HeaderProbeTest, WavLengthComesFromTheDataChunk)
{
    // A "LIST" chunk before the data, as many editors write, and an odd one.
    std::string wav = MakeWav(22050, 1, 0.5);
    // The size field says 5 and leaves out the pad byte that RIFF puts after an odd chunk, so the
    // chunk takes 8 + 5 + 1 = 14 bytes. A reader that skips only 13 misses the start of "data".
    // The explicit length 4 keeps the zero bytes in the string.
    const std::string list = std::string("LIST") + std::string("\x05\0\0\0", 4) + "abcde" + '\0';
    // Offset 36 is the end of the "fmt " chunk (12 + 8 + 16 bytes), where the data chunk began.
    wav.insert(36, list);
    // The RIFF size counts everything after its own first 8 bytes, so it has to be taken after the
    // insertion.
    const uint32_t riffSize = static_cast<uint32_t>(wav.size() - 8);
    wav.replace(4, 4, std::string(reinterpret_cast<const char*>(&riffSize), 4));
    ProbeResult quick;
    ASSERT_TRUE(ClaimedInMemory(wav, "wav", quick));
    EXPECT_EQ(quick.SampleRate, 22050u);
    EXPECT_EQ(quick.Channels, 1u);
    // Half a second at 22050 Hz; the LIST bytes add nothing.
    EXPECT_EQ(quick.LengthFrames, 11025u);
}

TEST(HeaderProbeTest, WavDataSizePastTheEndGivesWayToTheFilesOwnSize)
{
    const std::string wav =
        MakeWav(44100, 2, 0.5);  // 22050 frames of 4 bytes after a 44-byte header
    std::string streamed = wav;
    // Bytes 40 to 43 of the 44-byte header hold the data chunk's size.
    streamed.replace(40, 4, "\xFF\xFF\xFF\xFF");  // the size a streaming writer leaves
    struct Case {
        const char* Name;
        std::string Bytes;
        uint64_t Frames;
        bool DecoderAgrees;  // ffmpeg decodes an ID3v1 block after the data as sound
    };
    // The ID3v1 block's 128 bytes would pass for 32 more frames, 22082 in all, if they were taken
    // for sound. The cut file keeps 16003 bytes of data: 4000 whole frames, and 3 bytes that make
    // none.
    const Case cases[] = {
        {"size 0xFFFFFFFF", streamed, 22050, true},
        {"size 0xFFFFFFFF, ID3v1 block after the data", streamed + MakeId3v1Block(Tag), 22050,
         false},
        {"cut short in a frame", wav.substr(0, 44 + 4000 * 4 + 3), 4000, true},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = folder / "song.wav";
        WriteFile(path, c.Bytes);
        const ProbeResult probed = ProbeFile(path);
        ASSERT_EQ(probed.ErrorCode, 0);
        EXPECT_EQ(probed.SampleRate, 44100u);
        EXPECT_EQ(probed.Channels, 2u);
        EXPECT_EQ(probed.LengthFrames, c.Frames);
        // Without ffmpeg only this comparison drops out; the checks above still count.
        if (c.DecoderAgrees && DecodedFrames(path) >= 0) {
            EXPECT_EQ(DecodedFrames(path), long(c.Frames));
        }
    }
}

TEST(HeaderProbeTest, OggLengthTheFileCannotHoldIsPassedOver)
{
    TempFolder folder;
    const std::string path = folder / "song.ogg";
    ASSERT_EQ(
        EncodeSong(path,
                   {.Encoder = "libvorbis", .SampleRate = 44100, .Channels = 2, .Seconds = 2.3}),
        "");
    std::string bytes = ReadFile(path);
    // Finds the last two Ogg pages by their capture pattern. Searching back from `last - 1` keeps
    // the second search from finding the last page again.
    const size_t last = bytes.rfind("OggS");
    const size_t before = bytes.rfind("OggS", last - 1);
    ASSERT_NE(before, std::string::npos);
    uint64_t earlier = 0;
    // The granule position, 8 bytes at offset 6 of a page, is for Vorbis the number of sample
    // frames finished by the end of that page.
    std::memcpy(&earlier, bytes.data() + before + 6, 8);
    // Vorbis header pages carry position 0, so this makes sure that the page before the last one
    // holds sound.
    ASSERT_GT(earlier, 0u);
    const uint64_t damaged = uint64_t(1) << 47;  // 101 years at 44.1 kHz
    // Only the position changes; the page's checksum stays as it was written.
    bytes.replace(last + 6, 8, reinterpret_cast<const char*>(&damaged), 8);
    WriteFile(path, bytes);

    const ProbeResult probed = ProbeFile(path);
    ASSERT_EQ(probed.ErrorCode, 0);
    // The length falls back to the page before, so the last page's sound is not counted and the
    // result stays below the 101430 frames encoded.
    EXPECT_EQ(probed.LengthFrames, earlier);
    EXPECT_LT(probed.LengthFrames, uint64_t(2.3 * 44100));
}

TEST(HeaderProbeTest, FilesTheReadersCannotVouchForAreLeftToTagLib)
{
    TempFolder folder;
    const std::string mp3Path = folder / "song.mp3";
    ASSERT_EQ(EncodeSong(mp3Path, {.Encoder = "libmp3lame", .Seconds = 1.0}), "");
    const std::string mp3 = ReadFile(mp3Path);
    const std::string wav = MakeWav(44100, 2, 0.2);

    struct Case {
        const char* Name;
        std::string Bytes;
        const char* Extension;
    };
    // Each case fails in its own way: no frame at all, a first frame that does not start at byte
    // 0, a frame header with no second one where the next frame should begin, contents of another
    // format than the extension says, and an extension without a reader.
    const Case cases[] = {
        {"text named .mp3", "This is a text file, not a song.\n", "mp3"},
        {"junk before the first frame", std::string(7, '\x55') + mp3, "mp3"},
        {"a lone frame header and zeros",
         std::string("\xFF\xFB\x90\x00", 4) + std::string(1000, '\0'), "mp3"},
        {"wav contents named .ogg", wav, "ogg"},
        {"mp3 contents named .wma", mp3, "wma"},
        {"unknown extension", wav, "flac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ProbeResult quick;
        EXPECT_FALSE(ClaimedInMemory(c.Bytes, c.Extension, quick));
        // The file's probe then gives TagLib's answer; for MPEG audio the
        // length is its frames counted, a frame or two from TagLib's.
        const std::string path = folder / (std::string("case.") + c.Extension);
        WriteFile(path, c.Bytes);
        const ProbeResult probed = ProbeFile(path);
        HeadTailFile file(path);
        const ProbeResult reference = ProbeWithTagLib(file, path);
        // The codes are compared with each other, not with 0, so a file that TagLib refuses has to
        // be refused by the probe with the same code.
        EXPECT_EQ(probed.ErrorCode, reference.ErrorCode);
        EXPECT_EQ(probed.SampleRate, reference.SampleRate);
        EXPECT_NEAR(double(probed.LengthFrames), double(reference.LengthFrames), 2 * 1152);
    }
}

}  // namespace
