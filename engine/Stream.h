// One stream as the engine keeps it between plays: what the probe found,
// where to resume, the attributes, and the voice while it sounds. A library
// holds one per song, so it is kept small: no copy of the ID3v1 block,
// which the program reads once, right after the stream is made.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/StreamPath.h"

class Voice;

struct Stream {
    // In this order a stream takes 72 bytes, a 96-byte block with its
    // registry entry.
    StreamPath Path;
    uint32_t SampleRate = 0;
    uint16_t Channels = 0;
    bool AtEnd = false;          // played to its end: a resume starts over
    uint64_t LengthBytes = 0;    // 16-bit PCM at SampleRate and Channels
    uint64_t PositionBytes = 0;  // where a resume starts while no voice exists
    float Volume = 1.0f;
    float Pan = 0.0f;
    // Present from play until stop or end; it owns the decoder and buffers.
    std::shared_ptr<Voice> Sound;

    uint32_t BytesPerFrame() const { return Channels * 2u; }
};
