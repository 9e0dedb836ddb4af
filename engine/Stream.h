// One stream as the engine keeps it between plays: what the probe found,
// where to resume, and the attributes. A library holds one per song, so it
// is kept small: no copy of the ID3v1 block, which the program reads once,
// right after the stream is made.
#pragma once

#include <cstdint>

#include "engine/StreamPath.h"

struct Stream {
    // In this order a stream takes 56 bytes, an 80-byte block with its
    // registry entry. Its voice, from play until stop or end, is the
    // engine's (a few sound at a time).
    StreamPath Path;
    uint32_t SampleRate = 0;
    uint16_t Channels = 0;
    bool AtEnd = false;          // played to its end: a resume starts over
    uint64_t LengthBytes = 0;    // 16-bit PCM at SampleRate and Channels
    uint64_t PositionBytes = 0;  // where a resume starts while no voice exists
    float Volume = 1.0f;
    float Pan = 0.0f;

    uint32_t BytesPerFrame() const { return Channels * 2u; }
};
