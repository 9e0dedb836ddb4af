// ASF (WMA): the header object holds a file properties object with the
// play duration and preroll, and a stream properties object whose audio
// format gives channels and rate.
#include <cstdint>
#include <cstring>

#include "engine/ByteOrder.h"
#include "engine/HeaderProbe.h"

namespace {
using Guid = unsigned char[16];

// GUIDs as they are stored: the first three fields little-endian.
constexpr Guid HeaderObject = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                               0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr Guid FilePropertiesObject = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                       0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr Guid StreamPropertiesObject = {0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11,
                                         0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr Guid AudioMedia = {0x40, 0x9E, 0x69, 0xF8, 0x4D, 0x5B, 0xCF, 0x11,
                             0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B};

bool Equal(const unsigned char* bytes, const Guid& guid)
{
    return std::memcmp(bytes, guid, sizeof(Guid)) == 0;
}

constexpr size_t ObjectHeaderBytes = 24;  // GUID and 64-bit size
}  // namespace

bool ProbeAsfHeaders(SongBytes& bytes, ProbeResult& result)
{
    unsigned char header[30];
    if (!bytes.ReadAt(0, header, sizeof header) || !Equal(header, HeaderObject))
        return false;
    const uint64_t headerEnd = LittleEndian64(header + 16);
    const uint32_t objects = LittleEndian32(header + 24);
    if (headerEnd > bytes.Size())
        return false;

    uint64_t duration = 0;  // 100 ns units
    uint64_t prerollMs = 0;
    uint32_t channels = 0, sampleRate = 0;
    bool haveFile = false, haveAudio = false;
    uint64_t offset = sizeof header;
    for (uint32_t i = 0; i < objects && i < 256 && !(haveFile && haveAudio); ++i) {
        unsigned char object[ObjectHeaderBytes + 64];
        if (!bytes.ReadAt(offset, object, ObjectHeaderBytes))
            return false;
        const uint64_t size = LittleEndian64(object + 16);
        if (size < ObjectHeaderBytes || size > headerEnd - offset)
            return false;
        if (Equal(object, FilePropertiesObject) && size >= 104) {
            if (!bytes.ReadAt(offset + ObjectHeaderBytes, object + ObjectHeaderBytes, 64))
                return false;
            duration = LittleEndian64(object + 64);
            prerollMs = LittleEndian64(object + 80);
            haveFile = true;
        } else if (Equal(object, StreamPropertiesObject) && size >= 78 + 8) {
            if (!bytes.ReadAt(offset + ObjectHeaderBytes, object + ObjectHeaderBytes, 62))
                return false;
            if (Equal(object + 24, AudioMedia) && !haveAudio) {
                channels = LittleEndian16(object + 80);
                sampleRate = LittleEndian32(object + 82);
                haveAudio = true;
            }
        }
        offset += size;
    }
    // A damaged file has a vast duration or one shorter than its preroll; a
    // file without any (0, as broadcast files have) is of length 0.
    constexpr uint64_t OneYear = uint64_t(10000000) * 3600 * 24 * 366;
    if (!haveFile || !haveAudio || channels == 0 || sampleRate == 0 || duration > OneYear ||
        prerollMs > OneYear / 10000 || duration < prerollMs * 10000)
        return false;
    result.SampleRate = sampleRate;
    result.Channels = channels;
    result.LengthFrames = (duration - prerollMs * 10000) * sampleRate / 10000000;
    return true;
}
