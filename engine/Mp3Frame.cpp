// MPEG audio frame headers: the tables of ISO 11172-3 and 13818-3.
#include "engine/Mp3Frame.h"

namespace {

// Bitrates in kbit/s by [table][index]: MPEG-1 layers I, II, III, then
// MPEG-2/2.5 layer I, then MPEG-2/2.5 layers II and III.
constexpr uint16_t Bitrates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};

// Indexed by the header's two rate bits. The other versions shift these down: 44100 becomes 22050
// for MPEG-2 and 11025 for MPEG-2.5.
constexpr uint32_t Mpeg1Rates[3] = {44100, 48000, 32000};

}  // namespace

bool ParseMp3Frame(const unsigned char* h, Mp3Frame& frame)
{
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
        return false;
    const int versionBits = (h[1] >> 3) & 3;
    const int layerBits = (h[1] >> 1) & 3;
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    // Besides reserved values this refuses bitrate index 0, which names no bitrate to work a
    // length from, and 15, which lies past the table's row. The lookups and divisions below rely
    // on it.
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
        // 128 kbit/s MPEG-1 layer III at 44100 Hz: 144 * 128000 / 44100 rounds down to 417 bytes,
        // 418 with padding.
        frame.FrameBytes =
            frame.SamplesPerFrame / 8 * frame.BitrateBps / frame.SampleRate + padding;
    }
    return true;
}

uint32_t SmallestMp3FrameBytes(const Mp3Frame& stream)
{
    // The lowest bitrates in the table, from its index 1 column.
    const uint32_t lowestBps = stream.Version != 1 && stream.Layer != 1 ? 8000 : 32000;
    if (stream.Layer == 1)
        return 12 * lowestBps / stream.SampleRate * 4;
    return stream.SamplesPerFrame / 8 * lowestBps / stream.SampleRate;
}

bool SameMp3Stream(const Mp3Frame& a, const Mp3Frame& b)
{
    return a.Version == b.Version && a.Layer == b.Layer && a.SampleRate == b.SampleRate;
}

bool StartsMp3Chain(const unsigned char* data, size_t size, const Mp3Frame& stream,
                    Mp3Frame& frame)
{
    size_t at = 0;
    for (int link = 0; link < Mp3ChainLength; ++link) {
        Mp3Frame next;
        // A header cut off by `size` breaks the chain, and `frame` may already be filled by then,
        // so it counts only when the result is true.
        if (at + 4 > size || !ParseMp3Frame(data + at, next) || !SameMp3Stream(next, stream))
            return false;
        if (link == 0)
            frame = next;
        // The last link's body may reach past `size`; only its header has to be there.
        at += next.FrameBytes;
        if (at == size)
            return true;
    }
    return true;
}
