// The length a probe gives is the length that plays: each fixture is a kind
// of file a real collection holds a few of (joined, cut short, protected,
// damaged), and each is compared with what the decoder makes of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/Decoder.h"
#include "engine/Engine.h"
#include "engine/HeadTailFile.h"
#include "engine/HeaderProbe.h"
#include "engine/Probe.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/EncodedFixtures.h"
#include "tests/support/HeadTailWatch.h"
#include "tests/support/TempFolder.h"

namespace {

// Every decode here is opened at this one output rate, so frames divided by it give seconds
// whatever the file's own rate: 88200 frames are 2 s for an 8000 Hz source and a 48000 Hz one
// alike.
constexpr uint32_t PlayRate = 44100;

// Seconds our decoder plays of `path`, from start to end; -1 when it
// cannot open the file.
double PlayedSeconds(const std::string& path, uint32_t* sourceRate = nullptr)
{
    // A file that opens but yields no samples returns 0, apart from the -1 of a failed open.
    // ExpectProbeAsPlayed takes both as not playing.
    Decoder decoder;
    if (decoder.Open(path, PlayRate) != BASS_OK)
        return -1;
    if (sourceRate != nullptr)
        *sourceRate = decoder.SourceRate();
    std::vector<int16_t> out;
    uint64_t frames = 0;
    // The frames are added after each call and before its result is looked at, so samples handed
    // over by the call that reports the end still count. Clearing the buffer first keeps a block
    // from being counted twice, and halving the sample count takes the output as two interleaved
    // channels.
    for (bool more = true; more;) {
        out.clear();
        more = decoder.Decode(out);
        frames += out.size() / 2;
    }
    return double(frames) / PlayRate;
}

double ProbedSeconds(const ProbeResult& probed)
{
    // LengthFrames counts at the probed rate, not at PlayRate: 48000 frames at 16000 Hz are 3 s. A
    // probe without a rate gives 0 instead of a division by zero.
    return probed.SampleRate == 0 ? 0 : double(probed.LengthFrames) / probed.SampleRate;
}

bool ClaimedByHeaders(const std::string& path)
{
    // Calls the header probe directly, so the answer shows which route claims a file, where
    // ProbeFile shows only the final result. The probe's findings are dropped. The path needs an
    // extension, which is passed on without its dot.
    HeadTailFile file(path);
    ProbeResult result;
    const size_t dot = path.rfind('.');
    return ProbeHeaders(file, path.substr(dot + 1), result);
}

// The probe of `path` against what the decoder plays of it: the length
// played, within `tolerance` seconds, when the file plays; when nothing
// plays, error 41 and no length. `probedOut`, when given, receives the
// probe.
void ExpectProbeAsPlayed(const std::string& path, bool plays, double tolerance,
                         ProbeResult* probedOut = nullptr)
{
    const ProbeResult probed = ProbeFile(path);
    // Handed over before the checks below, because a failing ASSERT returns from this helper at
    // once. It returns from the helper only: the calling test goes on, and still finds the probe
    // filled in.
    if (probedOut != nullptr)
        *probedOut = probed;
    const double played = PlayedSeconds(path);
    if (plays) {
        ASSERT_EQ(probed.ErrorCode, BASS_OK);
        EXPECT_NEAR(ProbedSeconds(probed), played, tolerance);
    } else {
        EXPECT_EQ(probed.ErrorCode, BASS_ERROR_FILEFORM);
        EXPECT_EQ(probed.LengthFrames, 0u);
        // Covers both ways of not playing: -1 when the decoder refuses the file, and 0 when it
        // opens it but gets no sample out.
        EXPECT_LE(played, 0.0);
    }
}

std::string Encoded(const TempFolder& folder, const std::string& name, const EncodedSong& song)
{
    const std::string path = folder / name;
    const std::string failed = EncodeSong(path, song);
    // An ASSERT needs a function returning void, so a failed encoding is recorded here and the
    // caller still gets whatever the file holds. Since the bytes are returned, a caller may reuse
    // the same name for its next song.
    EXPECT_EQ(failed, "");
    return ReadFile(path);
}

bool RunFfmpeg(const std::string& arguments)
{
    // True only for exit status 0, so a missing program and a failed command look the same to the
    // callers, which skip their test on either. The arguments go through the shell, which is why
    // callers put quotes around paths.
    return std::system(("ffmpeg -nostdin -v error " + arguments + " 2>/dev/null").c_str()) == 0;
}

// ---- Ogg pages, for fixtures made of an encoded file's pages.

struct OggPage {
    size_t Offset;
    size_t Size;
    // For Vorbis, the count of frames up to the end of the last packet that finishes on this page,
    // so the last page's value gives the stream's length.
    uint64_t Granule;

    // Pages before the first audio packet end no packet with a sample
    // (granule 0) or end none at all (granule -1).
    bool BeforeAudio() const { return Granule == 0 || Granule == ~uint64_t(0); }
};

std::vector<OggPage> OggPages(const std::string& bytes)
{
    std::vector<OggPage> pages;
    // Each page's size leads to the next one, and the walk ends at the first place without the
    // capture pattern or with fewer than 27 bytes left. Byte 26 counts the segments, and the table
    // after it holds their lengths: three segments of 255, 255 and 10 bytes make a page of 27 + 3
    // + 520 = 550.
    for (size_t at = 0; at + 27 <= bytes.size() && bytes.compare(at, 4, "OggS") == 0;) {
        const size_t segments = static_cast<unsigned char>(bytes[at + 26]);
        size_t size = 27 + segments;
        for (size_t i = 0; i < segments; ++i)
            size += static_cast<unsigned char>(bytes[at + 27 + i]);
        uint64_t granule = 0;
        std::memcpy(&granule, bytes.data() + at + 6, 8);
        pages.push_back({at, size, granule});
        at += size;
    }
    return pages;
}

// The page checksum: CRC-32 of polynomial 0x04C11DB7, unreflected, over the
// page with its checksum field zeroed.
void SealOggPage(std::string& page)
{
    // The field lies within the bytes summed below, so an old checksum left there would change the
    // result.
    std::memset(page.data() + 22, 0, 4);
    uint32_t crc = 0;
    for (const unsigned char byte : page) {
        // Each byte enters at the top and bits leave from the top. The register starts at 0 and is
        // not inverted at the end, so a common zlib-style CRC-32 routine would give another value.
        crc ^= uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    // Stored lowest byte first: 0x12345678 becomes 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        page[22 + i] = static_cast<char>(crc >> (8 * i));
}

TEST(PlayedLengthTest, ChainedOggLinksAddUpAtTheirOwnRates)
{
    TempFolder folder;
    struct Link {
        int SampleRate;
        int Channels;
        double Seconds;
    };
    // The rates differ so that adding raw frame counts would show. The links hold about 176400,
    // 78939 and 217920 frames; their plain sum read at 44100 Hz is 10.73 s, while the links last
    // 12.12 s.
    const Link links[] = {{44100, 2, 4.0}, {22050, 1, 3.58}, {48000, 2, 4.54}};
    std::string chained;
    for (const Link& link : links)
        chained += Encoded(folder, "link.ogg",
                           {.Encoder = "libvorbis",
                            .SampleRate = link.SampleRate,
                            .Channels = link.Channels,
                            .Seconds = link.Seconds,
                            .BitRate = 32000 * link.Channels});
    const Id3v1Fields tag{"Title", "Artist", "Album", "1999", "Comment", 17};
    // The ID3v1 block puts 128 bytes after the last page, so the second pass checks that the end
    // of the last link is still found when the file does not end with a page.
    for (const bool withTag : {false, true}) {
        SCOPED_TRACE(withTag ? "ID3v1 block at the end" : "no tag");
        const std::string path = folder / "chained.ogg";
        WriteFile(path, withTag ? chained + MakeId3v1Block(tag) : chained);
        const ProbeResult probed = ProbeFile(path);
        ASSERT_EQ(probed.ErrorCode, BASS_OK);
        EXPECT_TRUE(ClaimedByHeaders(path));
        EXPECT_EQ(probed.SampleRate, 44100u);  // the first link's, as the decoder opens it
        EXPECT_EQ(probed.Channels, 2u);
        EXPECT_NEAR(ProbedSeconds(probed), 4.0 + 3.58 + 4.54, 0.01);
        EXPECT_NEAR(ProbedSeconds(probed), PlayedSeconds(path), 0.1);
    }
}

// A page that ends the stream with no packet data, as some muxers write
// one: `sequence` and `granule` in the header of `model`, a page of `song`.
std::string EmptyLastPage(const std::string& song, const OggPage& model, uint32_t sequence,
                          uint64_t granule)
{
    // The copied header keeps the model's stream serial number, so the new page belongs to the
    // same stream. With its single zero length byte the page is 28 bytes in all.
    std::string page = song.substr(model.Offset, 27) + std::string(1, '\0');
    page[5] = 0x04;  // last of its stream
    std::memcpy(page.data() + 6, &granule, 8);
    std::memcpy(page.data() + 18, &sequence, 4);
    page[26] = 1;  // one segment, of length 0
    // Must come last, as the checksum covers the flags, granule, sequence and segment count set
    // above.
    SealOggPage(page);
    return page;
}

TEST(PlayedLengthTest, OggIsClaimedOnlyWithAnAudioPacket)
{
    TempFolder folder;
    const std::string song = Encoded(folder, "song.ogg", {.Encoder = "libvorbis", .Seconds = 3.7});
    const std::vector<OggPage> pages = OggPages(song);
    std::string headers;
    size_t headerPages = 0;
    for (; headerPages < pages.size() && pages[headerPages].BeforeAudio(); ++headerPages)
        headers += song.substr(pages[headerPages].Offset, pages[headerPages].Size);
    // Leaves at least two pages after the first audio page, so the page whose granule stands for
    // the whole length is a different one from firstAudio.
    ASSERT_LT(headerPages + 2, pages.size());
    const OggPage& firstAudio = pages[headerPages];
    // With 2 header pages, numbered 0 and 1, an empty page straight after them is number 2. After
    // one audio page it is number 3, hence next + 1 in the second case.
    const auto next = static_cast<uint32_t>(headerPages);  // pages count from 0
    struct Case {
        const char* Name;
        std::string Bytes;
        bool Plays;
    };
    const Case cases[] = {
        // The last page claims the whole length.
        {"headers, then an empty page",
         headers + EmptyLastPage(song, pages.back(), next, pages.back().Granule), false},
        {"headers, one audio page, then an empty page",
         headers + song.substr(firstAudio.Offset, firstAudio.Size) +
             EmptyLastPage(song, pages.back(), next + 1, firstAudio.Granule),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = folder / "short.ogg";
        WriteFile(path, c.Bytes);
        // In the first case the last granule promises about 3.7 s though no audio packet exists,
        // so a claim resting on that granule alone fails here.
        EXPECT_EQ(ClaimedByHeaders(path), c.Plays);
        ProbeResult probed;
        ExpectProbeAsPlayed(path, c.Plays, 0.05, &probed);
        if (c.Plays) {
            // The empty page repeats the first audio page's granule, so the length is known to the
            // frame and needs no tolerance.
            EXPECT_EQ(probed.LengthFrames, firstAudio.Granule);
        }
    }
}

TEST(PlayedLengthTest, OggWithCommentsOverManyPagesIsStillClaimed)
{
    // A large comment (as a cover picture is) spans pages before the first
    // audio packet.
    TempFolder folder;
    WriteWavFile(folder / "tone.wav", 44100, 2, 2.0);
    const std::string path = folder / "commented.ogg";
    if (!RunFfmpeg("-i '" + folder / "tone.wav" + "' -c:a libvorbis -metadata comment=" +
                   std::string(100000, 'x') + " -y '" + path + "'"))
        GTEST_SKIP() << "no ffmpeg program";
    size_t headerPages = 0;
    for (const OggPage& page : OggPages(ReadFile(path)))
        headerPages += page.BeforeAudio();
    // Makes sure the fixture is what the test needs. A page carries at most 255 segments of 255
    // bytes, 65025 in all, so a comment of 100000 bytes takes at least two pages beyond the one
    // with the identification header.
    ASSERT_GE(headerPages, 3u);
    EXPECT_TRUE(ClaimedByHeaders(path));
    const ProbeResult probed = ProbeFile(path);
    ASSERT_EQ(probed.ErrorCode, BASS_OK);
    EXPECT_NEAR(ProbedSeconds(probed), 2.0, 0.01);
    EXPECT_NEAR(ProbedSeconds(probed), PlayedSeconds(path), 0.05);
}

// ---- ASF

// Puts `object` first among the header's objects.
std::string WithHeaderObject(std::string asf, const std::string& object)
{
    // The header object starts with a 16-byte GUID, then its 8-byte size and a 4-byte object
    // count; two more bytes follow and the first object begins at 30. Size and count must both
    // grow with the insertion, or a reader going by them would stop short of the last object or
    // look for the data too early.
    uint64_t headerSize = 0;
    uint32_t objects = 0;
    std::memcpy(&headerSize, asf.data() + 16, 8);
    std::memcpy(&objects, asf.data() + 24, 4);
    headerSize += object.size();
    ++objects;
    std::memcpy(asf.data() + 16, &headerSize, 8);
    std::memcpy(asf.data() + 24, &objects, 4);
    return asf.insert(30, object);
}

std::string AsfObject(const char (&guid)[17], const std::string& body)
{
    // The size field counts its own 24-byte head as well: a body of 16 bytes gives 40.
    const uint64_t size = 24 + body.size();
    // The length of 16 is spelled out because a GUID may hold zero bytes, which would end a plain
    // C string early. It also leaves off the literal's own terminator, the 17th byte of the array.
    return std::string(guid, 16) + std::string(reinterpret_cast<const char*>(&size), 8) + body;
}

// Offset of the first object with `guid`, searching from the header's start.
size_t FindObject(const std::string& asf, const char (&guid)[17])
{
    // A plain byte search that does not step from object to object, so it still works on a header
    // whose sizes are wrong. Gives npos when the GUID is absent.
    return asf.find(std::string(guid, 16));
}

const char ContentEncryption[17] =
    "\xFB\xB3\x11\x22\x23\xBD\xD2\x11\xB4\xB7\x00\xA0\xC9\x55\xFC\x6E";
const char ExtendedContentEncryption[17] =
    "\x14\xE6\x8A\x29\x22\x26\x17\x4C\xB9\x35\xDA\xE0\x7E\xE9\x28\x9C";
const char DataObject[17] = "\x36\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C";
const char StreamProperties[17] =
    "\x91\x07\xDC\xB7\xB7\xA9\xCF\x11\x8E\xE6\x00\xC0\x0C\x20\x53\x65";

TEST(PlayedLengthTest, EncryptedWmaIsRefused)
{
    TempFolder folder;
    const std::string wma = Encoded(folder, "song.wma", {.Encoder = "wmav2", .Seconds = 2.0});
    struct Case {
        const char* Name;
        std::string Object;
    };
    const Case cases[] = {
        // Secret data, protection type, key id and licence address, all empty.
        {"content encryption", AsfObject(ContentEncryption, std::string(16, '\0'))},
        {"extended content encryption", AsfObject(ExtendedContentEncryption, std::string(4, '\0'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = folder / "protected.wma";
        // Only the header changes; the audio packets stay readable as encoded. The refusal must
        // therefore come from the added object and not from a failed decode.
        WriteFile(path, WithHeaderObject(wma, c.Object));
        const ProbeResult probed = ProbeFile(path);
        EXPECT_EQ(probed.ErrorCode, BASS_ERROR_FILEFORM);
        EXPECT_EQ(probed.LengthFrames, 0u);
    }
}

TEST(PlayedLengthTest, WmaCutShortIsAsLongAsThePacketsItHolds)
{
    TempFolder folder;
    const std::string wma = Encoded(folder, "song.wma", {.Encoder = "wmav2", .Seconds = 20.0});
    const Id3v1Fields tag{"Title", "Artist", "Album", "1999", "Comment", 17};
    struct Case {
        const char* Name;
        std::string Bytes;
    };
    // The header goes on promising 20 s in every case, while a tenth of the file holds only about
    // 2 s. The 128 bytes of the ID3v1 block must not be taken for audio, whether the packets
    // before them are cut short or whole.
    const Case cases[] = {
        {"a tenth", wma.substr(0, wma.size() / 10)},
        {"a tenth, ID3v1 block after", wma.substr(0, wma.size() / 10) + MakeId3v1Block(tag)},
        {"whole, ID3v1 block after", wma + MakeId3v1Block(tag)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = folder / "cut.wma";
        WriteFile(path, c.Bytes);
        const ProbeResult probed = ProbeFile(path);
        ASSERT_EQ(probed.ErrorCode, BASS_OK);
        EXPECT_TRUE(ClaimedByHeaders(path));
        EXPECT_NEAR(ProbedSeconds(probed), PlayedSeconds(path), 0.1);
    }
}

TEST(PlayedLengthTest, WmaHeaderThatDoesNotLeadToTheDataIsJudgedByWhetherItDecodes)
{
    TempFolder folder;
    const std::string wma = Encoded(folder, "song.wma", {.Encoder = "wmav2", .Seconds = 3.0});
    const size_t stream = FindObject(wma, StreamProperties);
    const size_t data = FindObject(wma, DataObject);
    ASSERT_NE(stream, std::string::npos);
    ASSERT_NE(data, std::string::npos);
    ASSERT_LT(stream, data);
    // Objects before the stream properties, so that a broken size hides them.
    size_t before = 30;
    for (uint64_t size = 0; before < stream; before += size)
        std::memcpy(&size, wma.data() + before + 16, 8);
    std::string headerTooLong = wma;
    // The header starts at 0 and the data object follows it, so the right size equals the data
    // object's offset. This one points 100 bytes into the data object.
    const uint64_t longer = data + 100;
    std::memcpy(headerTooLong.data() + 16, &longer, 8);
    std::string dataMissing = wma;
    // Overwrites the GUID with zeros of the same length, so every other offset and size in the
    // file stays right.
    dataMissing.replace(data, 16, 16, '\0');
    std::string objectTooLong = wma;
    const uint64_t huge = 100000;
    // The first object begins at 30 and its size field lies 16 bytes in, at 46. A reader stepping
    // by the false size jumps 100000 bytes and misses the stream properties behind it.
    std::memcpy(objectTooLong.data() + 30 + 16, &huge, 8);

    struct Case {
        const char* Name;
        std::string Bytes;
        bool Plays;
    };
    const Case cases[] = {
        {"header's own size too long", headerTooLong, true},
        {"no data object", dataMissing, false},
        {"first object's size too long", objectTooLong, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = folder / "damaged.wma";
        WriteFile(path, c.Bytes);
        ExpectProbeAsPlayed(path, c.Plays, 0.1);
    }
}

TEST(PlayedLengthTest, MultiBitrateWmaPlaysAndReportsItsBestStream)
{
    TempFolder folder;
    const std::string path = folder / "two-streams.wma";
    // One tone is mapped twice and encoded at two sample rates, so the rate alone tells which
    // stream was picked.
    if (!RunFfmpeg("-f lavfi -i sine=frequency=440:duration=3 -map 0 -map 0 -c:a wmav2 "
                   "-ar:0 8000 -b:a:0 32k -ar:1 16000 -b:a:1 32k -ac 1 -y '" +
                   path + "'"))
        GTEST_SKIP() << "no ffmpeg program";
    // Starts at 0 and is set only once the file has opened, so a failed open also fails the check
    // on the rate.
    uint32_t sourceRate = 0;
    const double played = PlayedSeconds(path, &sourceRate);
    EXPECT_EQ(sourceRate, 16000u);
    const ProbeResult probed = ProbeFile(path);
    ASSERT_EQ(probed.ErrorCode, BASS_OK);
    EXPECT_EQ(probed.SampleRate, 16000u);
    EXPECT_EQ(probed.Channels, 1u);
    EXPECT_NEAR(ProbedSeconds(probed), played, 0.1);
}

// ---- Cost

TEST(PlayedLengthTest, OrdinaryFilesAreProbedFromTheirHeadAndTailAlone)
{
    TempFolder folder;
    const Id3v1Fields tag{"Title", "Artist", "Album", "1999", "Comment", 17};
    // Tags as a tagger writes them put the first audio page past the head
    // window.
    WriteWavFile(folder / "tone.wav", 44100, 2, 20.0);
    const std::string tagged = folder / "tagged.ogg";
    if (!RunFfmpeg("-i '" + folder / "tone.wav" + "' -c:a libvorbis -metadata artist=" +
                   std::string(2000, 'a') + " -y '" + tagged + "'"))
        GTEST_SKIP() << "no ffmpeg program";
    struct Case {
        const char* Name;
        std::string Bytes;
        const char* Extension;
    };
    const Case cases[] = {
        {"Ogg Vorbis", Encoded(folder, "song.ogg", {.Encoder = "libvorbis", .Seconds = 20.0}),
         "ogg"},
        {"Ogg Vorbis with tags", ReadFile(tagged), "ogg"},
        {"WMA", Encoded(folder, "song.wma", {.Encoder = "wmav2", .Seconds = 20.0}), "wma"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case carries the block, so the end of the audio lies 128 bytes before the end of
        // the file and must be found within the tail all the same.
        const std::string file = c.Bytes + MakeId3v1Block(tag);
        // The bytes, the reader over them and the watch around it are declared in this order so
        // that each outlives the one built on it.
        MemorySongBytes memory(reinterpret_cast<const uint8_t*>(file.data()), file.size());
        HeadTailWatch bytes(memory);
        ProbeResult probed;
        ASSERT_TRUE(ProbeHeaders(bytes, c.Extension, probed));
        EXPECT_NEAR(ProbedSeconds(probed), 20.0, 0.05);
        // With no read outside head and tail, the cost of a probe does not grow with the length of
        // the song.
        EXPECT_EQ(bytes.ReadsElsewhere, 0);
    }
}

// ---- Files only TagLib claims

TEST(PlayedLengthTest, FilesOnlyTagLibClaimsKeepALengthOnlyWhenTheyDecode)
{
    TempFolder folder;
    const std::string mp3 = Encoded(folder, "song.mp3", {.Encoder = "libmp3lame", .Seconds = 2.0});
    // Random bytes, where TagLib's search finds two frame headers in a row.
    std::mt19937 random(29);
    std::string noise(300000, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(random());
    const std::string frameHeader("\xFF\xFB\x90\x64", 4);  // 128 kb/s, 44.1 kHz: 417 bytes
    // A frame at this rate is 144 * 128000 / 44100 = 417 bytes, rounded down, so the second header
    // goes at 1000 + 417 = 1417, just where the first one says the next frame starts.
    noise.replace(1000, 4, frameHeader);
    noise.replace(1417, 4, frameHeader);
    struct Case {
        const char* Name;
        std::string Bytes;
        bool Plays;
    };
    const Case cases[] = {
        {"random bytes", noise, false},
        {"junk before the first frame", std::string(7, '\x55') + mp3, true},
        // Larger than what FFmpeg looks through for the format.
        {"junk after a 600 KB ID3v2 tag", MakeBlankId3v2Tag(600000) + std::string(7, '\x55') + mp3,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = folder / "case.mp3";
        WriteFile(path, c.Bytes);
        HeadTailFile file(path);
        // Asked directly, to prove that TagLib accepts each fixture, the noise included. Together
        // with the header probe's refusal below, this shows that the length ProbeFile reports
        // cannot have come from the header route.
        const ProbeResult byTagLib = ProbeWithTagLib(file, path);
        ASSERT_EQ(byTagLib.ErrorCode, BASS_OK) << "a file TagLib claims";
        EXPECT_FALSE(ClaimedByHeaders(path));
        ExpectProbeAsPlayed(path, c.Plays, 0.1);
    }
}

}  // namespace
