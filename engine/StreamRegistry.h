// Maps 32-bit stream handles to streams. Handles of one engine session never
// repeat and never name a stream of another session.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Stream.h"

class StreamRegistry {
public:
    // Streams per block of storage: about 60 KB, below malloc's smallest
    // mmap threshold (128 KB), so that a block comes from the heap.
    static constexpr size_t BlockStreams = 60 * 1024 / sizeof(Stream);

    // Starts a new session: forgets every stream; old handles become invalid.
    void Clear();
    // Returns 0 when the handle space of this session is used up.
    uint32_t Add(Stream&& stream);
    // nullptr for 0, unknown or stale handles. The address stays valid until Clear.
    Stream* Find(uint32_t handle);
    size_t Count() const { return count_; }

private:
    // Streams are kept in blocks of BlockStreams, filled in order: a library
    // of 100,000 songs makes its streams with a few hundred allocations
    // instead of one for every two streams. A block never grows past the
    // capacity it reserves, and moving it (when blocks_ grows) keeps its
    // storage, so a stream never moves.
    std::vector<std::vector<Stream>> blocks_;
    size_t count_ = 0;
    uint32_t base_ = 1;
};
