// Single-producer single-consumer ring of interleaved stereo 16-bit frames
// between a decoder thread (writer) and the output thread (reader). Neither
// side locks or allocates.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

class RingBuffer {
public:
    // Capacity is rounded up to a power of two frames.
    explicit RingBuffer(size_t capacityFrames);

    size_t Capacity() const { return mask_ + 1; }
    size_t Readable() const;
    size_t Writable() const;

    // Writer side: copies up to `count` frames; returns how many fit.
    size_t Write(const int16_t* frames, size_t count);
    // Reader side: copies up to `count` frames out; returns how many there were.
    size_t Read(int16_t* frames, size_t count);
    // Empties the ring. Only while neither side runs (the output is locked
    // and the caller is the writer).
    void Reset();

private:
    size_t mask_;
    std::unique_ptr<int16_t[]> samples_;
    std::atomic<size_t> written_{0};  // frames ever written
    std::atomic<size_t> read_{0};     // frames ever read
};
