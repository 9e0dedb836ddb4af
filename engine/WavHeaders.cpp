// RIFF WAVE: walk the chunks for "fmt " and "data"; plain PCM and float
// samples only. A data size past the end of the file (0xFFFFFFFF from a
// writer that streamed and never came back, or a file cut short) gives way
// to what the file really holds, as the decoder plays that much.
#include <cstdint>

#include "engine/ByteOrder.h"
#include "engine/HeaderProbe.h"

namespace {
constexpr uint16_t FormatPcm = 1;
constexpr uint16_t FormatFloat = 3;
constexpr uint16_t FormatExtensible = 0xFFFE;
}  // namespace

bool ProbeWavHeaders(SongBytes& bytes, ProbeResult& result)
{
    unsigned char riff[12];
    if (!bytes.ReadAt(0, riff, sizeof riff) || !HasMark(riff, "RIFF") || !HasMark(riff + 8, "WAVE"))
        return false;
    uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t sampleRate = 0;
    bool haveFormat = false;
    uint64_t offset = sizeof riff;
    for (int chunks = 0; chunks < 64; ++chunks) {
        unsigned char chunk[8];
        if (!bytes.ReadAt(offset, chunk, sizeof chunk))
            return false;
        uint64_t size = LittleEndian32(chunk + 4);
        const uint64_t body = offset + sizeof chunk;
        if (HasMark(chunk, "fmt ")) {
            unsigned char fmt[16];
            if (size < sizeof fmt || !bytes.ReadAt(body, fmt, sizeof fmt))
                return false;
            format = LittleEndian16(fmt);
            channels = LittleEndian16(fmt + 2);
            sampleRate = LittleEndian32(fmt + 4);
            blockAlign = LittleEndian16(fmt + 12);
            bits = LittleEndian16(fmt + 14);
            haveFormat = true;
        } else if (HasMark(chunk, "data")) {
            const bool plainSamples =
                format == FormatPcm || format == FormatFloat || format == FormatExtensible;
            if (!haveFormat || !plainSamples || channels == 0 || channels > 32 || sampleRate == 0 ||
                bits == 0 || blockAlign != channels * ((bits + 7) / 8))
                return false;
            if (body + size > bytes.Size()) {
                const uint64_t audioEnd = bytes.Size() - (result.HasId3v1 ? Id3v1BlockSize : 0);
                size = audioEnd > body ? audioEnd - body : 0;
            }
            result.SampleRate = sampleRate;
            result.Channels = channels;
            result.LengthFrames = size / blockAlign;
            return true;
        }
        offset = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return false;
}
