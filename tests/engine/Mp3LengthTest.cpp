// MP3 lengths that match what plays, for the files whose headers do not tell
// it: a variable bitrate without a Xing frame, a file cut short, files joined
// end to end. Each is compared with the ffmpeg program's full decode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "engine/HeadTailFile.h"
#include "engine/HeaderProbe.h"
#include "engine/Mp3Frame.h"
#include "engine/Probe.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TempFolder.h"

namespace {

// A 44.1 kHz stereo MP3 of a gliding tone made by the ffmpeg program with
// `options` (the bitrate mode); empty when the program is missing.
std::string EncodedMp3(const std::string& path, double seconds, const std::string& options)
{
    const std::string command =
        "ffmpeg -nostdin -v error -f lavfi -i 'aevalsrc=0.4*sin(2*PI*(200+300*t)*t)|"
        "0.4*sin(2*PI*(500-40*t)*t):s=44100:d=" +
        std::to_string(seconds) + "' -c:a libmp3lame " + options + " -y '" + path +
        "' 2>/dev/null";
    return std::system(command.c_str()) == 0 ? ReadFile(path) : std::string();
}

// The encoded bytes from the first frame on, and the ID3v2 tag before it.
struct Mp3Parts {
    std::string Tag;
    std::string Audio;
};

Mp3Parts Split(const std::string& bytes)
{
    size_t tag = 0;
    if (bytes.compare(0, 3, "ID3") == 0)
        tag = 10 + (size_t(bytes[6] & 0x7F) << 21 | size_t(bytes[7] & 0x7F) << 14 |
                    size_t(bytes[8] & 0x7F) << 7 | size_t(bytes[9] & 0x7F));
    return {bytes.substr(0, tag), bytes.substr(tag)};
}

uint32_t FirstFrameBytes(const std::string& audio)
{
    Mp3Frame frame;
    EXPECT_TRUE(ParseMp3Frame(reinterpret_cast<const unsigned char*>(audio.data()), frame));
    return frame.FrameBytes;
}

// The same audio with its Xing header's byte count taken out; the frame
// keeps its size.
std::string WithoutByteCount(std::string audio)
{
    const size_t xing = audio.find("Xing");
    EXPECT_LT(xing, 64u);
    EXPECT_EQ(audio[xing + 7], '\x0F');  // frames, bytes, table of contents, quality
    audio[xing + 7] = '\x0D';
    audio.erase(xing + 12, 4);
    audio.insert(FirstFrameBytes(audio) - 4, 4, '\0');
    return audio;
}

const Id3v1Fields Id3v1{"Title", "Artist", "Album", "1999", "Comment", 17};

long PlayedFrames(const std::string& path)
{
    return long(FfmpegDecode(path).size() / 2);
}

TEST(Mp3LengthTest, LengthIsWhatTheDecoderPlays)
{
    TempFolder folder;
    const Mp3Parts vbr = Split(EncodedMp3(folder / "vbr.mp3", 5.0, "-q:a 2"));
    const Mp3Parts cbr = Split(EncodedMp3(folder / "cbr.mp3", 4.0, "-b:a 128k"));
    const Mp3Parts low = Split(EncodedMp3(folder / "low.mp3", 8.0, "-q:a 9"));
    const Mp3Parts plain = Split(EncodedMp3(folder / "plain.mp3", 2.0, "-b:a 128k -write_xing 0"));
    if (vbr.Audio.empty() || cbr.Audio.empty() || low.Audio.empty() || plain.Audio.empty())
        GTEST_SKIP() << "no ffmpeg program";
    const std::string vbrFile = vbr.Tag + vbr.Audio;
    const std::string withoutXing = low.Audio.substr(FirstFrameBytes(low.Audio));

    struct Case {
        const char* Name;
        std::string Bytes;
        long Tolerance;  // sample frames
    };
    const Case cases[] = {
        // Headers that tell the truth keep their exact length.
        {"variable bitrate with a Xing frame", vbrFile, 0},
        {"constant bitrate with an Info frame", cbr.Tag + cbr.Audio + MakeId3v1Block(Id3v1), 0},
        {"constant bitrate without an Info frame", plain.Tag + plain.Audio, 1152},
        {"variable bitrate, Xing frame removed",
         vbr.Tag + vbr.Audio.substr(FirstFrameBytes(vbr.Audio)), 0},
        // The head is constant, the rest is not: only places further on show it.
        {"constant bitrate joined to a variable one, no Xing frames", plain.Audio + withoutXing,
         0},
        // How much of a last frame cut short the decoder plays is its own affair.
        {"Xing file cut to a tenth", vbrFile.substr(0, vbrFile.size() / 10), 1152},
        {"Xing file without a byte count, cut to a tenth",
         vbr.Tag + WithoutByteCount(vbr.Audio).substr(0, vbr.Audio.size() / 10), 1152},
        {"Info file cut in half", cbr.Tag + cbr.Audio.substr(0, cbr.Audio.size() / 2), 1152},
        // The decoder plays the second file's Info frame as a frame of its own,
        // and gives back a little of the first one's padding.
        {"two files joined", vbrFile + cbr.Tag + cbr.Audio, 1152},
        {"two files joined, an ID3v1 block between", vbrFile + MakeId3v1Block(Id3v1) + vbrFile,
         1152},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = folder / "song.mp3";
        WriteFile(path, c.Bytes);
        HeadTailFile file(path);
        ProbeResult quick;
        ASSERT_TRUE(ProbeHeaders(file, "mp3", quick));
        EXPECT_EQ(quick.SampleRate, 44100u);
        EXPECT_EQ(quick.Channels, 2u);
        EXPECT_NEAR(double(quick.LengthFrames), double(PlayedFrames(path)), c.Tolerance);
    }
}

// Junk before the first frame leaves the file to TagLib, whose length is
// the first frame's bitrate over the file: far off for a variable bitrate
// without a Xing frame. The probe counts the frames instead.
TEST(Mp3LengthTest, JunkBeforeAVariableBitrateIsCountedNotGuessed)
{
    TempFolder folder;
    const Mp3Parts low = Split(EncodedMp3(folder / "low.mp3", 8.0, "-q:a 9"));
    if (low.Audio.empty())
        GTEST_SKIP() << "no ffmpeg program";
    const std::string path = folder / "junk.mp3";
    WriteFile(path, std::string(7, '\x55') + low.Audio.substr(FirstFrameBytes(low.Audio)));
    HeadTailFile file(path);
    ProbeResult quick;
    ASSERT_FALSE(ProbeHeaders(file, "mp3", quick));
    const double played = double(PlayedFrames(path));
    const ProbeResult byTagLib = ProbeWithTagLib(file, path);
    ASSERT_EQ(byTagLib.ErrorCode, BASS_OK);
    EXPECT_GT(std::abs(double(byTagLib.LengthFrames) - played), 44100) << "TagLib's guess";
    const ProbeResult probed = ProbeFile(path);
    ASSERT_EQ(probed.ErrorCode, BASS_OK);
    EXPECT_NEAR(double(probed.LengthFrames), played, 2 * 1152);
}

TEST(Mp3LengthTest, RandomBytesAfterTwoFrameHeadersAreNotClaimed)
{
    // Two MPEG-1 layer III headers at 128 kbit/s, 417 bytes apart, as random
    // bytes hold by chance, and nothing that chains on from them.
    std::mt19937 random(7);
    std::string bytes(200000, '\0');
    std::generate(bytes.begin(), bytes.end(), [&] { return char(random()); });
    for (size_t at : {size_t(0), size_t(417)})
        bytes.replace(at, 4, "\xFF\xFB\x90\x64", 4);
    bytes[834] = 0;
    MemorySongBytes memory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ProbeResult quick;
    EXPECT_FALSE(ProbeHeaders(memory, "mp3", quick));
}

// A file of `size` bytes made of one run of frames over and over, which takes
// no memory and counts the bytes read from it.
class RepeatedFrames : public SongBytes {
public:
    RepeatedFrames(std::string run, uint64_t size) : run_(std::move(run)), size_(size) {}
    uint64_t Size() const override { return size_; }
    bool ReadAt(uint64_t offset, void* out, size_t count) override
    {
        if (offset > size_ || count > size_ - offset)
            return false;
        auto* bytes = static_cast<char*>(out);
        for (size_t i = 0; i < count; ++i)
            bytes[i] = run_[(offset + i) % run_.size()];
        BytesRead += count;
        return true;
    }
    uint64_t BytesRead = 0;

private:
    std::string run_;
    uint64_t size_;
};

// An MPEG-1 layer III frame of silence at 44.1 kHz: 128 kbit/s is 417 bytes,
// 64 kbit/s 208.
std::string SilentFrame(unsigned char bitrateIndex)
{
    std::string frame(bitrateIndex == 9 ? 417 : 208, '\0');
    frame.replace(0, 4, std::string{'\xFF', '\xFB', char(bitrateIndex << 4), '\x64'});
    return frame;
}

TEST(Mp3LengthTest, LargeFilesAreSampledNotCounted)
{
    const uint64_t size = uint64_t(100) << 20;  // past what a frame count reads
    struct Case {
        const char* Name;
        std::string Run;
        int FramesInRun;
    };
    const Case cases[] = {
        {"constant bitrate", SilentFrame(9), 1},
        {"variable bitrate", SilentFrame(9) + SilentFrame(5), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RepeatedFrames file(c.Run, size - size % c.Run.size());
        ProbeResult quick;
        ASSERT_TRUE(ProbeHeaders(file, "mp3", quick));
        const double frames = double(file.Size()) / double(c.Run.size()) * c.FramesInRun;
        // An estimate from the frames sampled: a few of them more of one
        // size than of the other.
        EXPECT_NEAR(double(quick.LengthFrames), frames * 1152, frames * 1152 * 0.03);
        // The head and the tail, which a probe holds anyway, and a few pages.
        EXPECT_LE(file.BytesRead, 4u * 4096);
    }
}

}  // namespace
