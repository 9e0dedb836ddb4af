/*
 * Builds test audio as byte strings in memory: PCM WAV data, ID3v1 blocks and blank ID3v2 tags.
 * Two helpers append little-endian numbers and fixed-width text to a growing string. Only
 * WriteWavFile touches the disk, replacing what the file held.
 */
#include "tests/support/AudioFixtures.h"

#include <cmath>
#include <fstream>

namespace {

// Lowest byte first: 22050 (0x5622) in two bytes becomes 22 56. Bits above the given width are
// dropped.
void PutLE(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutField(std::string& out, const std::string& text, std::size_t width)
{
    // Cutting and then padding keeps every field at its exact width, so the block stays 128 bytes:
    // 3 + 30 + 30 + 30 + 4 + 30 + 1.
    std::string field = text.substr(0, width);
    field.resize(width, '\0');
    out += field;
}

}  // namespace

std::string MakeId3v1Block(const Id3v1Fields& fields)
{
    std::string block = "TAG";
    PutField(block, fields.Title, 30);
    PutField(block, fields.Artist, 30);
    PutField(block, fields.Album, 30);
    PutField(block, fields.Year, 4);
    PutField(block, fields.Comment, 30);
    block.push_back(static_cast<char>(fields.Genre));
    return block;
}

std::string MakeBlankId3v2Tag(uint32_t size)
{
    std::string tag = "ID3";
    // The size is stored seven bits to a byte with the top bit clear, so 300 becomes 0, 0, 2, 44;
    // sizes from 2^28 up do not fit.
    tag += {'\x03',
            '\x00',
            '\x00',
            char((size >> 21) & 0x7F),
            char((size >> 14) & 0x7F),
            char((size >> 7) & 0x7F),
            char(size & 0x7F)};
    return tag + std::string(size, '\0');
}

std::string MakeWav(int sampleRate, int channels, double seconds, double frequency, int amplitude)
{
    const auto frames = static_cast<uint32_t>(std::lround(sampleRate * seconds));
    const uint32_t dataBytes = frames * static_cast<uint32_t>(channels) * 2;
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: of the 44 header bytes, 36 count, plus the
    // samples.
    PutLE(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLE(out, 16, 4);
    PutLE(out, 1, 2);  // PCM
    PutLE(out, static_cast<uint32_t>(channels), 2);
    PutLE(out, static_cast<uint32_t>(sampleRate), 4);
    PutLE(out, static_cast<uint32_t>(sampleRate * channels * 2), 4);
    PutLE(out, static_cast<uint32_t>(channels * 2), 2);
    PutLE(out, 16, 2);
    out += "data";
    PutLE(out, dataBytes, 4);
    out.reserve(out.size() + dataBytes);
    for (uint32_t frame = 0; frame < frames; ++frame) {
        const double value =
            frequency == 0.0 ? amplitude
                             : amplitude * std::sin(2.0 * M_PI * frequency * frame / sampleRate);
        const auto sample = static_cast<int16_t>(std::lround(value));
        for (int channel = 0; channel < channels; ++channel)
            PutLE(out, static_cast<uint16_t>(sample), 2);
    }
    return out;
}

void WriteWavFile(const std::string& path, int sampleRate, int channels, double seconds,
                  const Id3v1Fields* tag, double frequency, int amplitude)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << MakeWav(sampleRate, channels, seconds, frequency, amplitude);
    // The tag follows the samples as the file's last 128 bytes and is not counted in the RIFF
    // size.
    if (tag != nullptr)
        out << MakeId3v1Block(*tag);
}
