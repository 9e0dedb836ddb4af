// Handle bookkeeping: a handle is the session's base plus the stream's index.
#include "engine/StreamRegistry.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace {
// Each session gets a fresh range so a handle from before BASS_Free is
// refused afterwards instead of naming some new stream.
constexpr uint32_t SessionRange = 1u << 24;

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14
#endif

// Has the kernel fill in the whole pages of a fresh block in one call: a
// first touch of each page costs a fault, about twice as much on a virtual
// machine. Pages already there stay as they are; older kernels refuse the
// call, and the pages then come one fault at a time as before.
void Prepare(const void* first, const void* last)
{
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(first) + page - 1) & ~(page - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(last) & ~(page - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
}
}  // namespace

void StreamRegistry::Clear()
{
    blocks_.clear();
    count_ = 0;
    base_ += SessionRange;
    if (base_ == 0 || base_ > 0xFFFFFFFFu - SessionRange)
        base_ = 1;
}

uint32_t StreamRegistry::Add(Stream&& stream)
{
    if (count_ >= SessionRange - 1)
        return 0;
    if (count_ % BlockStreams == 0) {
        std::vector<Stream> block;
        block.reserve(BlockStreams);
        Prepare(block.data(), block.data() + BlockStreams);
        blocks_.push_back(std::move(block));
    }
    blocks_.back().push_back(std::move(stream));
    return base_ + static_cast<uint32_t>(count_++);
}

Stream* StreamRegistry::Find(uint32_t handle)
{
    if (handle < base_ || handle - base_ >= count_)
        return nullptr;
    const size_t index = handle - base_;
    return &blocks_[index / BlockStreams][index % BlockStreams];
}
