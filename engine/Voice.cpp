// Position and level bookkeeping of a sounding stream.
#include "engine/Voice.h"

#include <algorithm>

#include "engine/Decoder.h"

static_assert(std::atomic<uint64_t>::is_always_lock_free, "the output thread must never wait");

namespace {
// Tracks how far a voice has played and how loud it is, in atomics that can be read while NoteSent
// updates them. NoteSent counts frames at the output rate and gathers peaks in slices;
// PositionBytes converts that count to source bytes, and Level merges the last two slices.
constexpr uint32_t Pack(uint32_t left, uint32_t right)
{
    return left | (right << 16);
}
}  // namespace

Voice::Voice(const std::string& path, uint32_t sourceRate, uint32_t bytesPerFrame,
             uint64_t lengthBytes, uint64_t startBytes, uint32_t outputRate, float volume,
             float pan)
    : Path(path),
      SourceRate(sourceRate),
      BytesPerFrame(bytesPerFrame),
      OutputRate(outputRate),
      Ring(outputRate / 2),
      Volume(volume),
      Pan(pan),
      BaseBytes(startBytes),
      lengthBytes_(lengthBytes)
{
}

Voice::~Voice() = default;

uint64_t Voice::PositionBytes() const
{
    const int64_t seek = SeekRequest.load(std::memory_order_acquire);
    if (seek != NoSeek)
        return static_cast<uint64_t>(seek);
    const uint64_t base = BaseBytes.load(std::memory_order_acquire);
    const uint64_t played = FramesPlayed.load(std::memory_order_acquire);
    const uint64_t sourceFrames = played * SourceRate / OutputRate;
    return std::min(base + sourceFrames * BytesPerFrame, LengthBytes());
}

// Counted as PositionBytes counts what went out, so that the position at
// the end is the length.
uint64_t Voice::DecodedEndBytes() const
{
    const uint64_t base = BaseBytes.load(std::memory_order_relaxed);
    return base + framesDecoded_ * SourceRate / OutputRate * BytesPerFrame;
}

void Voice::NoteDecoded(size_t frames)
{
    framesDecoded_ += frames;
    // The only writer: a plain compare, no exchange loop.
    const uint64_t end = DecodedEndBytes();
    if (end > lengthBytes_.load(std::memory_order_relaxed))
        lengthBytes_.store(end, std::memory_order_release);
}

void Voice::NoteDecodeEnd()
{
    lengthBytes_.store(DecodedEndBytes(), std::memory_order_release);
}

uint32_t Voice::TakeLevel()
{
    // The output sends in chunks longer than the gap between readings; a
    // reading between two chunks keeps showing the last one, not silence.
    const uint64_t taken = peaks_.exchange(0, std::memory_order_relaxed);
    if (taken & SentBit)
        lastLevel_ = static_cast<uint32_t>(taken);
    return lastLevel_;
}

void Voice::NoteSent(size_t frames, uint32_t peakLeft, uint32_t peakRight)
{
    FramesPlayed.fetch_add(frames, std::memory_order_acq_rel);
    if (frames == 0)
        return;
    // Each side keeps its own maximum within the one word, so the reader
    // takes both with a single exchange.
    uint64_t seen = peaks_.load(std::memory_order_relaxed);
    for (;;) {
        const uint32_t left = std::max(static_cast<uint32_t>(seen & 0xFFFF), peakLeft);
        const uint32_t right = std::max(static_cast<uint32_t>(seen >> 16 & 0xFFFF), peakRight);
        const uint64_t raised = SentBit | Pack(left, right);
        if (raised == seen ||
            peaks_.compare_exchange_weak(seen, raised, std::memory_order_relaxed))
            return;
    }
}
