// Position and level bookkeeping of a sounding stream.
#include "engine/Voice.h"

#include <algorithm>

#include "engine/Decoder.h"

namespace {
// Tracks how far a voice has played and how loud it is, in atomics that can be read while NoteSent
// updates them. NoteSent counts frames at the output rate and gathers peaks in slices;
// PositionBytes converts that count to source bytes, and Level merges the last two slices.
constexpr uint32_t Pack(uint32_t left, uint32_t right)
{
    return left | (right << 16);
}
}  // namespace

// The ring is asked for half a second: 44100 Hz gives 22050 frames, rounded up to 32768.
Voice::Voice(const std::string& path, uint32_t sourceRate, uint32_t bytesPerFrame,
             uint64_t lengthBytes, uint64_t startBytes, uint32_t outputRate, float volume,
             float pan)
    : Path(path),
      SourceRate(sourceRate),
      BytesPerFrame(bytesPerFrame),
      LengthBytes(lengthBytes),
      OutputRate(outputRate),
      Ring(outputRate / 2),
      Volume(volume),
      Pan(pan),
      BaseBytes(startBytes)
{
}

Voice::~Voice() = default;

uint64_t Voice::PositionBytes() const
{
    const int64_t seek = SeekRequest.load(std::memory_order_acquire);
    // A pending seek's target overrides the counters.
    if (seek != NoSeek)
        return static_cast<uint64_t>(seek);
    const uint64_t base = BaseBytes.load(std::memory_order_acquire);
    const uint64_t played = FramesPlayed.load(std::memory_order_acquire);
    // Multiplying first keeps precision: 24000 frames played at 48000 Hz are 22050 of a 44100 Hz
    // source.
    const uint64_t sourceFrames = played * SourceRate / OutputRate;
    return std::min(base + sourceFrames * BytesPerFrame, LengthBytes);
}

uint32_t Voice::Level() const
{
    const uint32_t previous = previousSlice_.load(std::memory_order_relaxed);
    const uint32_t current = currentSlice_.load(std::memory_order_relaxed);
    // Each half is compared separately; comparing whole words would let the right channel decide
    // for both.
    return Pack(std::max(previous & 0xFFFF, current & 0xFFFF),
                std::max(previous >> 16, current >> 16));
}

void Voice::NoteSent(size_t frames, uint32_t peakLeft, uint32_t peakRight)
{
    FramesPlayed.fetch_add(frames, std::memory_order_acq_rel);
    // Levels cover the running 10 ms slice plus the one before it: ~20 ms.
    slicePeakLeft_ = std::max(slicePeakLeft_, peakLeft);
    slicePeakRight_ = std::max(slicePeakRight_, peakRight);
    sliceFrames_ += frames;
    currentSlice_.store(Pack(slicePeakLeft_, slicePeakRight_), std::memory_order_relaxed);
    // Checked once per call, so a buffer longer than 10 ms makes one longer slice.
    if (sliceFrames_ >= OutputRate / 100) {
        previousSlice_.store(Pack(slicePeakLeft_, slicePeakRight_), std::memory_order_relaxed);
        currentSlice_.store(0, std::memory_order_relaxed);
        slicePeakLeft_ = slicePeakRight_ = 0;
        sliceFrames_ = 0;
    }
}
