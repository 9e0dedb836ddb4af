// The ID3v2 tags that open an MPEG audio file, and may stand between the
// frames of files joined end to end.
#pragma once

#include <cstdint>

#include "engine/ByteOrder.h"

constexpr size_t Id3v2HeaderBytes = 10;

// Bytes the tag whose header is at `header` takes, header and footer
// included; 0 when no tag starts there, or its size is not sync-safe (a
// damaged tag).
inline uint64_t Id3v2TagBytes(const unsigned char* header)
{
    if (!HasMark(header, "ID3") || ((header[6] | header[7] | header[8] | header[9]) & 0x80))
        return 0;
    const uint64_t body = uint64_t(header[6]) << 21 | uint64_t(header[7]) << 14 |
                          uint64_t(header[8]) << 7 | header[9];
    const bool footer = (header[5] & 0x10) != 0;
    return Id3v2HeaderBytes + body + (footer ? Id3v2HeaderBytes : 0);
}
