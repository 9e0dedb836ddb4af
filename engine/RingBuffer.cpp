// Lock-free ring: monotonically growing counters, masked into the storage.
#include "engine/RingBuffer.h"

#include <algorithm>
#include <bit>
#include <cstring>

// Passes stereo frames between two threads through a power-of-two array. Write copies samples in
// before it releases written_, and Read copies them out before it releases read_, so whoever
// acquires the other's counter sees finished frames or space that is free again. The counters are
// masked only for indexing, so their difference tells a full ring from an empty one.
RingBuffer::RingBuffer(size_t capacityFrames)
    : mask_(std::bit_ceil(std::max<size_t>(capacityFrames, 2)) - 1),
      samples_(new int16_t[(mask_ + 1) * 2])
{
}

size_t RingBuffer::Readable() const
{
    return written_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire);
}

size_t RingBuffer::Writable() const
{
    return Capacity() - Readable();
}

size_t RingBuffer::Write(const int16_t* frames, size_t count)
{
    const size_t written = written_.load(std::memory_order_relaxed);
    const size_t free = Capacity() - (written - read_.load(std::memory_order_acquire));
    count = std::min(count, free);
    const size_t start = written & mask_;
    // With capacity 8, start 6 and count 5, two frames go at the end and three at the front.
    const size_t first = std::min(count, Capacity() - start);
    std::memcpy(samples_.get() + start * 2, frames, first * 4);
    std::memcpy(samples_.get(), frames + first * 2, (count - first) * 4);
    written_.store(written + count, std::memory_order_release);
    return count;
}

size_t RingBuffer::Read(int16_t* frames, size_t count)
{
    const size_t read = read_.load(std::memory_order_relaxed);
    count = std::min(count, written_.load(std::memory_order_acquire) - read);
    const size_t start = read & mask_;
    const size_t first = std::min(count, Capacity() - start);
    std::memcpy(frames, samples_.get() + start * 2, first * 4);
    std::memcpy(frames + first * 2, samples_.get(), (count - first) * 4);
    read_.store(read + count, std::memory_order_release);
    return count;
}

void RingBuffer::Reset()
{
    // Unread frames are skipped by moving read_ up.
    read_.store(written_.load(std::memory_order_relaxed), std::memory_order_release);
}
