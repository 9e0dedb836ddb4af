// MPEG audio: skip the ID3v2 tags, read the first frame header, then take
// the frame count from a Xing/Info or VBRI header, or count a constant
// bitrate stream by its bytes.
#include <array>
#include <cstdint>

#include "engine/ByteOrder.h"
#include "engine/HeaderProbe.h"

namespace {

struct FrameHeader {
    int Version = 0;  // 1 = MPEG-1, 2 = MPEG-2, 25 = MPEG-2.5
    int Layer = 0;
    uint32_t BitrateBps = 0;
    uint32_t SampleRate = 0;
    uint32_t Channels = 0;
    uint32_t SamplesPerFrame = 0;
    uint32_t FrameBytes = 0;
};

// Bitrates in kbit/s by [table][index]: MPEG-1 layers I, II, III, then
// MPEG-2/2.5 layer I, then MPEG-2/2.5 layers II and III.
constexpr uint16_t Bitrates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};

constexpr uint32_t Mpeg1Rates[3] = {44100, 48000, 32000};

// False for anything but a complete, fixed-bitrate frame header.
bool ParseFrameHeader(const unsigned char* h, FrameHeader& frame)
{
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
        return false;
    const int versionBits = (h[1] >> 3) & 3;
    const int layerBits = (h[1] >> 1) & 3;
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3)
        return false;
    frame.Version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    frame.Layer = 4 - layerBits;
    const int table = frame.Version == 1 ? frame.Layer - 1 : frame.Layer == 1 ? 3 : 4;
    frame.BitrateBps = Bitrates[table][bitrateIndex] * 1000u;
    frame.SampleRate = Mpeg1Rates[rateIndex] >> (frame.Version == 1   ? 0
                                                 : frame.Version == 2 ? 1
                                                                      : 2);
    frame.Channels = (h[3] >> 6) == 3 ? 1 : 2;
    const uint32_t padding = (h[2] >> 1) & 1;
    if (frame.Layer == 1) {
        frame.SamplesPerFrame = 384;
        frame.FrameBytes = (12 * frame.BitrateBps / frame.SampleRate + padding) * 4;
    } else {
        frame.SamplesPerFrame = frame.Layer == 3 && frame.Version != 1 ? 576 : 1152;
        frame.FrameBytes =
            frame.SamplesPerFrame / 8 * frame.BitrateBps / frame.SampleRate + padding;
    }
    return true;
}

bool SameStream(const FrameHeader& a, const FrameHeader& b)
{
    return a.Version == b.Version && a.Layer == b.Layer && a.SampleRate == b.SampleRate;
}

// Where the audio starts: after every ID3v2 tag at the head of the file.
bool SkipId3v2Tags(SongBytes& bytes, uint64_t& offset)
{
    unsigned char header[10];
    for (int tags = 0; tags < 8 && bytes.ReadAt(offset, header, sizeof header); ++tags) {
        if (!HasMark(header, "ID3"))
            return true;
        if ((header[6] | header[7] | header[8] | header[9]) & 0x80)
            return false;  // not a sync-safe size: a damaged tag
        const uint64_t size = uint64_t(header[6]) << 21 | uint64_t(header[7]) << 14 |
                              uint64_t(header[8]) << 7 | header[9];
        const bool footer = (header[5] & 0x10) != 0;
        offset += 10 + size + (footer ? 10 : 0);
    }
    return offset < bytes.Size();
}

// Encoder delay and padding from a LAME-style tag after the Xing fields:
// the decoder drops those samples, so the length leaves them out too.
uint32_t GaplessTrim(SongBytes& bytes, uint64_t lameOffset)
{
    std::array<unsigned char, 24> lame{};
    if (!bytes.ReadAt(lameOffset, lame.data(), lame.size()))
        return 0;
    if (!HasMark(lame.data(), "LAME") && !HasMark(lame.data(), "Lavf") &&
        !HasMark(lame.data(), "Lavc"))
        return 0;
    const uint32_t delay = uint32_t(lame[21]) << 4 | lame[22] >> 4;
    const uint32_t padding = uint32_t(lame[22] & 0x0F) << 8 | lame[23];
    return delay + padding;
}

// The frame count of a Xing/Info or VBRI header inside the first frame;
// 0 when it has none.
uint64_t CountedSamples(SongBytes& bytes, uint64_t frameStart, const FrameHeader& frame)
{
    if (frame.Layer != 3)
        return 0;
    const uint32_t sideInfo =
        frame.Version == 1 ? (frame.Channels == 1 ? 17 : 32) : (frame.Channels == 1 ? 9 : 17);
    unsigned char xing[16];
    const uint64_t xingOffset = frameStart + 4 + sideInfo;
    if (bytes.ReadAt(xingOffset, xing, sizeof xing) &&
        (HasMark(xing, "Xing") || HasMark(xing, "Info"))) {
        const uint32_t flags = BigEndian32(xing + 4);
        if ((flags & 1) == 0)
            return 0;
        const uint64_t samples = uint64_t(BigEndian32(xing + 8)) * frame.SamplesPerFrame;
        const uint64_t lameOffset = xingOffset + 8 + 4 + ((flags & 2) ? 4 : 0) +
                                    ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
        const uint32_t trim = GaplessTrim(bytes, lameOffset);
        return trim < samples ? samples - trim : samples;
    }
    unsigned char vbri[18];
    if (bytes.ReadAt(frameStart + 36, vbri, sizeof vbri) && HasMark(vbri, "VBRI"))
        return uint64_t(BigEndian32(vbri + 14)) * frame.SamplesPerFrame;
    return 0;
}

}  // namespace

bool ProbeMp3Headers(SongBytes& bytes, ProbeResult& result)
{
    uint64_t offset = 0;
    if (!SkipId3v2Tags(bytes, offset))
        return false;
    // The first frame must follow the tags at once, and the frame after it
    // must agree: anything less certain is left to TagLib's wider search.
    unsigned char header[4];
    FrameHeader first, second;
    if (!bytes.ReadAt(offset, header, sizeof header) || !ParseFrameHeader(header, first))
        return false;
    const uint64_t audioEnd = bytes.Size() - (result.HasId3v1 ? Id3v1BlockSize : 0);
    const uint64_t next = offset + first.FrameBytes;
    if (next + sizeof header <= audioEnd) {
        if (!bytes.ReadAt(next, header, sizeof header) || !ParseFrameHeader(header, second) ||
            !SameStream(first, second))
            return false;
    } else if (next != audioEnd) {
        return false;
    }

    uint64_t samples = CountedSamples(bytes, offset, first);
    if (samples == 0) {
        // Constant bitrate: the audio bytes at the first frame's bitrate.
        const uint64_t audioBytes = audioEnd > offset ? audioEnd - offset : 0;
        samples = audioBytes * 8 * first.SampleRate / first.BitrateBps;
    }
    result.SampleRate = first.SampleRate;
    result.Channels = first.Channels;
    result.LengthFrames = samples;
    return true;
}
