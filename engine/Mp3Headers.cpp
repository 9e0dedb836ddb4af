// MPEG audio: skip the ID3v2 tags, read the first frame header, then take
// the frame count from a Xing/Info or VBRI header, or count a constant
// bitrate stream by its bytes. What the headers claim is checked against
// what the file holds, and the frames are counted where the two disagree:
// a file cut short, files joined end to end, a variable bitrate without a
// header that says so.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/ByteOrder.h"
#include "engine/HeadTailFile.h"
#include "engine/HeaderProbe.h"
#include "engine/Id3v2Tag.h"
#include "engine/Mp3Frame.h"
#include "engine/Mp3FrameCount.h"

namespace {

// Where the audio starts: after every ID3v2 tag at the head of the file.
bool SkipId3v2Tags(SongBytes& bytes, uint64_t& offset)
{
    unsigned char header[Id3v2HeaderBytes];
    for (int tags = 0; tags < 8 && bytes.ReadAt(offset, header, sizeof header); ++tags) {
        if (!HasMark(header, "ID3"))
            return true;
        const uint64_t tag = Id3v2TagBytes(header);
        if (tag == 0)
            return false;  // not a sync-safe size: a damaged tag
        offset += tag;
    }
    return offset < bytes.Size();
}

// The audio of a song: from its first frame to its ID3v1 block or its end.
struct Audio {
    uint64_t Begin = 0;
    uint64_t End = 0;
    Mp3Frame First;
    uint64_t Bytes() const { return End - Begin; }
};

// What a Xing/Info or VBRI header in the first frame claims.
struct FrameCountHeader {
    uint64_t Frames = 0;    // 0: no such header, or one without a frame count
    uint64_t Bytes = 0;     // the audio it covers, its own frame included; 0: not said
    uint32_t Delay = 0;     // encoder delay and padding from a LAME-style tag,
    uint32_t Padding = 0;   // which the decoder drops
};

// The delay and padding of a LAME-style tag after the Xing fields.
void ReadGaplessTrim(SongBytes& bytes, uint64_t lameOffset, FrameCountHeader& header)
{
    std::array<unsigned char, 24> lame{};
    if (!bytes.ReadAt(lameOffset, lame.data(), lame.size()))
        return;
    if (!HasMark(lame.data(), "LAME") && !HasMark(lame.data(), "Lavf") &&
        !HasMark(lame.data(), "Lavc"))
        return;
    header.Delay = uint32_t(lame[21]) << 4 | lame[22] >> 4;
    header.Padding = uint32_t(lame[22] & 0x0F) << 8 | lame[23];
}

FrameCountHeader ReadFrameCountHeader(SongBytes& bytes, const Audio& audio)
{
    FrameCountHeader header;
    const Mp3Frame& frame = audio.First;
    if (frame.Layer != 3)
        return header;
    const uint32_t sideInfo =
        frame.Version == 1 ? (frame.Channels == 1 ? 17 : 32) : (frame.Channels == 1 ? 9 : 17);
    unsigned char xing[16];
    const uint64_t xingOffset = audio.Begin + 4 + sideInfo;
    if (bytes.ReadAt(xingOffset, xing, sizeof xing) &&
        (HasMark(xing, "Xing") || HasMark(xing, "Info"))) {
        const uint32_t flags = BigEndian32(xing + 4);
        if ((flags & 1) == 0)
            return header;
        header.Frames = BigEndian32(xing + 8);
        if (flags & 2)
            header.Bytes = BigEndian32(xing + 12);
        const uint64_t lameOffset = xingOffset + 8 + 4 + ((flags & 2) ? 4 : 0) +
                                    ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
        ReadGaplessTrim(bytes, lameOffset, header);
        return header;
    }
    unsigned char vbri[18];
    if (bytes.ReadAt(audio.Begin + 36, vbri, sizeof vbri) && HasMark(vbri, "VBRI"))
        header.Frames = BigEndian32(vbri + 14);
    return header;
}

// FFmpeg's decoder starts this many samples late, on top of the encoder's
// delay; at the end of a whole file the padding makes up for it.
constexpr uint32_t DecoderDelay = 529;

// The frames counted in [begin, audio.End), or when that is more than a
// count may read, an estimate at `bytesPerFrame`.
uint64_t FramesFrom(SongBytes& bytes, const Audio& audio, uint64_t begin, double bytesPerFrame)
{
    if (begin >= audio.End)
        return 0;
    if (audio.End - begin > Mp3CountLimitBytes)
        return static_cast<uint64_t>(double(audio.End - begin) / bytesPerFrame);
    return CountMp3Frames(bytes, begin, audio.End, audio.First);
}

// Samples of a file whose frame count header claims more than it holds:
// what is there after the header's own frame.
uint64_t CutShortSamples(SongBytes& bytes, const Audio& audio, const FrameCountHeader& header,
                         double bytesPerFrame)
{
    const uint32_t spf = audio.First.SamplesPerFrame;
    const uint64_t frames =
        FramesFrom(bytes, audio, audio.Begin + audio.First.FrameBytes, bytesPerFrame);
    const uint64_t skipped =
        header.Delay + (header.Delay + header.Padding > 0 ? DecoderDelay : 0);
    return frames * spf > skipped ? frames * spf - skipped : 0;
}

// Samples of a stream with a frame count header. The claim stands when the
// file holds about the bytes it covers; within half a second either way
// leaves the length within what anyone hears.
uint64_t HeaderSamples(SongBytes& bytes, const Audio& audio, const FrameCountHeader& header)
{
    const uint32_t spf = audio.First.SamplesPerFrame;
    const uint64_t claimed = header.Frames * spf;
    const uint32_t trim = header.Delay + header.Padding;
    const uint64_t whole = trim < claimed ? claimed - trim : claimed;
    if (header.Bytes == 0) {
        // No byte count (VBRI, some Xing writers): only a claim that not
        // even the smallest frames would fit in is plainly wrong.
        if (header.Frames * SmallestMp3FrameBytes(audio.First) <= audio.Bytes())
            return whole;
        return CutShortSamples(bytes, audio, header, audio.First.FrameBytes);
    }
    const double bytesPerFrame = double(header.Bytes) / double(header.Frames + 1);
    const double slack = bytesPerFrame * audio.First.SampleRate / spf / 2;
    if (double(header.Bytes) > double(audio.Bytes()) + slack)
        return CutShortSamples(bytes, audio, header, bytesPerFrame);
    if (double(audio.Bytes()) > double(header.Bytes) + slack) {
        // More audio after what the header covers (another file joined on):
        // the decoder plays through it, its own header frame and all.
        return whole + FramesFrom(bytes, audio, audio.Begin + header.Bytes, bytesPerFrame) * spf;
    }
    return whole;
}

// Bitrates of the frame chains found at a few places spread over the audio,
// to tell a constant bitrate from a variable one.
class BitrateSample {
public:
    explicit BitrateSample(const Mp3Frame& first) : first_(first) { Add(first); }

    void Add(const Mp3Frame& frame)
    {
        sumBytes_ += frame.FrameBytes;
        ++count_;
        varies_ = varies_ || frame.BitrateBps != first_.BitrateBps;
    }
    // Every frame of the first chain found in `data`, which starts `size`
    // bytes before the end of the audio or of what the caller read: frames
    // one after another weigh each frame alike, as the length does.
    void AddChainIn(const unsigned char* data, size_t size)
    {
        size_t at = 0;
        Mp3Frame frame;
        while (at + 4 <= size && !StartsMp3Chain(data + at, size - at, first_, frame)) {
            const void* sync = std::memchr(data + at + 1, 0xFF, size - at - 1);
            at = sync ? size_t(static_cast<const unsigned char*>(sync) - data) : size;
        }
        while (at + 4 <= size && ParseMp3Frame(data + at, frame) && SameMp3Stream(frame, first_)) {
            Add(frame);
            at += frame.FrameBytes;
        }
    }
    bool Varies() const { return varies_; }
    double MeanFrameBytes() const { return double(sumBytes_) / double(count_); }

private:
    Mp3Frame first_;
    uint64_t sumBytes_ = 0;
    uint64_t count_ = 0;
    bool varies_ = false;
};

// Places in the middle of the audio read for the sample, besides its head
// and tail, which a probe holds already.
constexpr int MiddlePlaces = 2;
constexpr size_t PlaceBytes = 4096;

// Samples of a stream without a frame count header: its bytes at the first
// frame's bitrate, unless the bitrate varies over the file.
uint64_t UncountedSamples(SongBytes& bytes, const Audio& audio)
{
    BitrateSample sample(audio.First);
    // The head: each frame whose header lies in the window a probe holds.
    uint64_t at = audio.Begin + audio.First.FrameBytes;
    unsigned char header[4];
    Mp3Frame frame;
    while (at + 4 <= std::min<uint64_t>(audio.End, HeadTailFile::HeadBytes) &&
           bytes.ReadAt(at, header, sizeof header) && ParseMp3Frame(header, frame) &&
           SameMp3Stream(frame, audio.First)) {
        sample.Add(frame);
        at += frame.FrameBytes;
    }
    // The middle and the tail.
    std::array<unsigned char, PlaceBytes> place;
    const uint64_t headEnd = std::max<uint64_t>(at, HeadTailFile::HeadBytes);
    const uint64_t tailStart =
        bytes.Size() > HeadTailFile::TailBytes ? bytes.Size() - HeadTailFile::TailBytes : 0;
    for (int i = 1; i <= MiddlePlaces + 1 && headEnd < audio.End; ++i) {
        // A place in the middle is one page of the file, not parts of two.
        const uint64_t start =
            i <= MiddlePlaces
                ? (audio.Begin + audio.Bytes() * i / (MiddlePlaces + 1)) / PlaceBytes * PlaceBytes
                : std::max(tailStart, headEnd);
        if (i <= MiddlePlaces && (start < headEnd || start + PlaceBytes > tailStart))
            continue;  // a short file: the head and tail see it all
        const size_t size = static_cast<size_t>(std::min<uint64_t>(PlaceBytes, audio.End - start));
        if (bytes.ReadAt(start, place.data(), size))
            sample.AddChainIn(place.data(), size);
    }
    if (!sample.Varies())
        return audio.Bytes() * 8 * audio.First.SampleRate / audio.First.BitrateBps;
    return FramesFrom(bytes, audio, audio.Begin, sample.MeanFrameBytes()) *
           audio.First.SamplesPerFrame;
}

// Whether frames of the first one's stream follow it, one after another,
// until the chain is long enough or reaches the end of the audio.
bool ChainsOn(SongBytes& bytes, const Audio& audio)
{
    uint64_t next = audio.Begin + audio.First.FrameBytes;
    for (int link = 1; link < Mp3ChainLength && next < audio.End; ++link) {
        unsigned char header[4];
        Mp3Frame frame;
        if (next + sizeof header > audio.End || !bytes.ReadAt(next, header, sizeof header) ||
            !ParseMp3Frame(header, frame) || !SameMp3Stream(frame, audio.First))
            return false;
        next += frame.FrameBytes;
    }
    return true;
}

}  // namespace

bool ProbeMp3Headers(SongBytes& bytes, ProbeResult& result)
{
    Audio audio;
    if (!SkipId3v2Tags(bytes, audio.Begin))
        return false;
    // The first frame must follow the tags at once, and the frames after it
    // must agree: anything less certain is left to TagLib's wider search.
    unsigned char header[4];
    if (!bytes.ReadAt(audio.Begin, header, sizeof header) || !ParseMp3Frame(header, audio.First))
        return false;
    audio.End = bytes.Size() - (result.HasId3v1 ? Id3v1BlockSize : 0);
    if (audio.End < audio.Begin + audio.First.FrameBytes || !ChainsOn(bytes, audio))
        return false;

    const FrameCountHeader counted = ReadFrameCountHeader(bytes, audio);
    result.SampleRate = audio.First.SampleRate;
    result.Channels = audio.First.Channels;
    result.LengthFrames = counted.Frames > 0 ? HeaderSamples(bytes, audio, counted)
                                             : UncountedSamples(bytes, audio);
    return true;
}

bool ProbeMp3Frames(SongBytes& bytes, ProbeResult& result)
{
    Audio audio;
    if (!SkipId3v2Tags(bytes, audio.Begin) || audio.Begin >= bytes.Size())
        audio.Begin = 0;  // a damaged tag: the frames may be anywhere
    audio.End = bytes.Size() - (result.HasId3v1 ? Id3v1BlockSize : 0);
    if (audio.End <= audio.Begin)
        return false;
    constexpr size_t SearchBytes = 1 << 20;
    std::vector<unsigned char> search(
        static_cast<size_t>(std::min<uint64_t>(SearchBytes, audio.End - audio.Begin)));
    if (!bytes.ReadAt(audio.Begin, search.data(), search.size()))
        return false;
    for (size_t at = 0; at + 4 <= search.size(); ++at) {
        const void* sync = std::memchr(search.data() + at, 0xFF, search.size() - at);
        if (sync == nullptr)
            return false;
        at = size_t(static_cast<const unsigned char*>(sync) - search.data());
        Mp3Frame candidate;
        if (at + 4 > search.size() || !ParseMp3Frame(search.data() + at, candidate) ||
            !StartsMp3Chain(search.data() + at, search.size() - at, candidate, audio.First))
            continue;
        audio.Begin += at;
        const uint64_t frames = FramesFrom(bytes, audio, audio.Begin, audio.First.FrameBytes);
        result.SampleRate = audio.First.SampleRate;
        result.Channels = audio.First.Channels;
        result.LengthFrames = frames * audio.First.SamplesPerFrame;
        return true;
    }
    return false;
}
