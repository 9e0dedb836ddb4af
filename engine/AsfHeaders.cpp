// ASF (WMA): the header object holds a file properties object with the
// play duration, preroll and packet size, and a stream properties object
// for each stream, whose audio format gives channels, rate and bit rate.
// The data object follows the header; its packets are what plays, so a
// file cut short is as long as the packets it still holds.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <tuple>

#include "engine/ByteOrder.h"
#include "engine/DecodeCheck.h"
#include "engine/HeaderProbe.h"

namespace {
using Guid = unsigned char[16];

// GUIDs as they are stored: the first three fields little-endian.
constexpr Guid HeaderObject = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                               0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr Guid DataObject = {0x36, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                             0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr Guid FilePropertiesObject = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                       0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr Guid StreamPropertiesObject = {0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11,
                                         0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr Guid AudioMedia = {0x40, 0x9E, 0x69, 0xF8, 0x4D, 0x5B, 0xCF, 0x11,
                             0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B};
// Either marks a file whose packets are encrypted: nothing of it plays.
constexpr Guid ContentEncryptionObject = {0xFB, 0xB3, 0x11, 0x22, 0x23, 0xBD, 0xD2, 0x11,
                                          0xB4, 0xB7, 0x00, 0xA0, 0xC9, 0x55, 0xFC, 0x6E};
constexpr Guid ExtendedContentEncryptionObject = {0x14, 0xE6, 0x8A, 0x29, 0x22, 0x26, 0x17, 0x4C,
                                                  0xB9, 0x35, 0xDA, 0xE0, 0x7E, 0xE9, 0x28, 0x9C};

bool Equal(const unsigned char* bytes, const Guid& guid)
{
    return std::memcmp(bytes, guid, sizeof(Guid)) == 0;
}

constexpr size_t ObjectHeaderBytes = 24;  // GUID and 64-bit size
constexpr size_t DataObjectBytes = 50;    // and file id, packet count, reserved

struct AudioStream {
    uint32_t Channels = 0;
    uint32_t SampleRate = 0;
    uint32_t BytesPerSecond = 0;

    // A multi-bitrate file holds the same music in several streams; the
    // decoder plays the best (engine/BestAudioStream.h), so its format is
    // the one to report.
    bool BetterThan(const AudioStream& other) const
    {
        return std::tie(SampleRate, Channels, BytesPerSecond) >
               std::tie(other.SampleRate, other.Channels, other.BytesPerSecond);
    }
};

struct Header {
    uint64_t End = 0;
    uint64_t Duration = 0;  // 100 ns units
    uint64_t PrerollMs = 0;
    uint64_t Packets = 0;
    uint32_t PacketBytes = 0;  // 0 when packets vary in size
    AudioStream Audio;
    bool HaveFile = false;
    bool Encrypted = false;
};

// Walks the header's objects. False when one of them runs past the
// header's end.
bool ReadHeader(SongBytes& bytes, Header& header)
{
    unsigned char start[30];
    if (!bytes.ReadAt(0, start, sizeof start) || !Equal(start, HeaderObject))
        return false;
    header.End = LittleEndian64(start + 16);
    const uint32_t objects = LittleEndian32(start + 24);
    if (header.End > bytes.Size())
        return false;
    uint64_t offset = sizeof start;
    for (uint32_t i = 0; i < objects && i < 256; ++i) {
        unsigned char object[ObjectHeaderBytes + 80];
        if (!bytes.ReadAt(offset, object, ObjectHeaderBytes))
            return false;
        const uint64_t size = LittleEndian64(object + 16);
        if (size < ObjectHeaderBytes || size > header.End - offset)
            return false;
        if (Equal(object, FilePropertiesObject) && size >= 104) {
            if (!bytes.ReadAt(offset + ObjectHeaderBytes, object + ObjectHeaderBytes, 80))
                return false;
            header.Packets = LittleEndian64(object + 56);
            header.Duration = LittleEndian64(object + 64);
            header.PrerollMs = LittleEndian64(object + 80);
            const uint32_t smallest = LittleEndian32(object + 92);
            header.PacketBytes = smallest == LittleEndian32(object + 96) ? smallest : 0;
            header.HaveFile = true;
        } else if (Equal(object, StreamPropertiesObject) && size >= 78 + 12) {
            if (!bytes.ReadAt(offset + ObjectHeaderBytes, object + ObjectHeaderBytes, 66))
                return false;
            const AudioStream audio{LittleEndian16(object + 80), LittleEndian32(object + 82),
                                    LittleEndian32(object + 86)};
            if (Equal(object + 24, AudioMedia) && audio.Channels != 0 && audio.SampleRate != 0 &&
                audio.BetterThan(header.Audio))
                header.Audio = audio;
        } else if (Equal(object, ContentEncryptionObject) ||
                   Equal(object, ExtendedContentEncryptionObject)) {
            header.Encrypted = true;
        }
        offset += size;
    }
    return true;
}

// How many packets the data object claims and how many of them the file
// holds: fewer when it was cut short. False when no well-formed data object
// follows the header.
bool CountPackets(SongBytes& bytes, const Header& header, bool hasId3v1, uint64_t& claimed,
                  uint64_t& present)
{
    unsigned char data[DataObjectBytes];
    if (!bytes.ReadAt(header.End, data, sizeof data) || !Equal(data, DataObject) ||
        LittleEndian64(data + 16) < DataObjectBytes)
        return false;
    claimed = LittleEndian64(data + 40);
    if (claimed == 0)
        claimed = header.Packets;  // a broadcast file counts none here
    present = claimed;
    if (header.PacketBytes == 0)
        return true;
    uint64_t end = bytes.Size();
    if (hasId3v1 && end >= header.End + DataObjectBytes + Id3v1BlockSize)
        end -= Id3v1BlockSize;
    present = std::min(claimed, (end - header.End - DataObjectBytes) / header.PacketBytes);
    return true;
}
}  // namespace

bool ProbeAsfHeaders(SongBytes& bytes, ProbeResult& result)
{
    Header header;
    const bool walked = ReadHeader(bytes, header);
    if (header.Encrypted)
        return false;
    // A damaged file has a vast duration or one shorter than its preroll; a
    // file without any (0, as broadcast files have) is of length 0.
    constexpr uint64_t OneYear = uint64_t(10000000) * 3600 * 24 * 366;
    if (!header.HaveFile || header.Audio.SampleRate == 0 || header.Duration > OneYear ||
        header.PrerollMs > OneYear / 10000 || header.Duration < header.PrerollMs * 10000)
        return false;
    uint64_t duration = header.Duration - header.PrerollMs * 10000;
    uint64_t claimed = 0, present = 0;
    if (walked && CountPackets(bytes, header, result.HasId3v1, claimed, present)) {
        // Packets are of one size and follow one another in time, so the
        // ones still there play their share of the duration.
        if (present < claimed)
            duration =
                static_cast<uint64_t>(static_cast<double>(duration) * static_cast<double>(present) /
                                      static_cast<double>(claimed));
    } else if (!DecodesFirstPackets(bytes, "song.wma")) {
        // FFmpeg finds the data object by walking the objects from the
        // start, whatever the header says of its own size; when ours do
        // not lead to it, only FFmpeg can say whether the file plays.
        return false;
    }
    result.SampleRate = header.Audio.SampleRate;
    result.Channels = header.Audio.Channels;
    result.LengthFrames = duration * header.Audio.SampleRate / 10000000;
    return true;
}
