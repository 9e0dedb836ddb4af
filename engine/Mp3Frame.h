// One MPEG audio frame header, and how to tell a real run of frames from a
// sync word that turns up by chance in other bytes.
#pragma once

#include <cstddef>
#include <cstdint>

struct Mp3Frame {
    int Version = 0;  // 1 = MPEG-1, 2 = MPEG-2, 25 = MPEG-2.5
    int Layer = 0;
    uint32_t BitrateBps = 0;
    uint32_t SampleRate = 0;
    uint32_t Channels = 0;
    uint32_t SamplesPerFrame = 0;
    uint32_t FrameBytes = 0;
};

// False for anything but a complete, fixed-bitrate frame header (4 bytes).
bool ParseMp3Frame(const unsigned char* header, Mp3Frame& frame);

// Frames of one stream share version, layer and sample rate; only the
// bitrate and the padding may change from frame to frame.
bool SameMp3Stream(const Mp3Frame& a, const Mp3Frame& b);

// The bytes of the smallest frame `stream` can have: at its lowest bitrate,
// without padding.
uint32_t SmallestMp3FrameBytes(const Mp3Frame& stream);

// Frame headers in a row before a run of frames is believed.
constexpr int Mp3ChainLength = 3;

// Whether `data` (its `size` bytes counted from a frame of `stream`'s kind)
// opens a run of Mp3ChainLength frames of that stream, or of fewer that end
// exactly at `size`. Fills `frame` with the first one's header.
bool StartsMp3Chain(const unsigned char* data, size_t size, const Mp3Frame& stream,
                    Mp3Frame& frame);
