// One pass over the audio with a 64 KB window that moves forward: a frame
// header costs a look into memory, never a read of its own.
#include "engine/Mp3FrameCount.h"

#include <cstring>

#include "engine/BufferedSongBytes.h"
#include "engine/Id3v2Tag.h"

namespace {

// Enough for a chain of the longest frames (MPEG-2 layer II at 160 kbit/s
// and 8 kHz: 2,881 bytes) and the header after it.
constexpr size_t ChainBytes = Mp3ChainLength * 2881 + 4;

}  // namespace

uint64_t CountMp3Frames(SongBytes& bytes, uint64_t begin, uint64_t end, const Mp3Frame& stream)
{
    if (begin >= end || end > bytes.Size())
        return 0;
    BufferedSongBytes window(bytes, end);
    uint64_t frames = 0;
    uint64_t at = begin;
    bool inStep = false;  // the last frame ended where this one starts
    while (at + 4 <= end) {
        size_t got = 0;
        const unsigned char* data = window.At(at, ChainBytes, got);
        if (data == nullptr)
            break;
        Mp3Frame frame;
        if (inStep ? ParseMp3Frame(data, frame) && SameMp3Stream(frame, stream)
                   : StartsMp3Chain(data, got, stream, frame)) {
            ++frames;
            at += frame.FrameBytes;
            inStep = true;
            continue;
        }
        inStep = false;
        if (const uint64_t tag = got >= Id3v2HeaderBytes ? Id3v2TagBytes(data) : 0) {
            at += tag;
        } else if (got >= 128 && std::memcmp(data, "TAG", 3) == 0) {
            at += 128;
        } else {
            // Not a frame: on to the next byte that could start one.
            const void* sync = std::memchr(data + 1, 0xFF, got - 1);
            at = sync ? at + (static_cast<const unsigned char*>(sync) - data) : at + got;
        }
    }
    return frames;
}
