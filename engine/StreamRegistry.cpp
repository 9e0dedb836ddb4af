// Handle bookkeeping: a handle is the session's base plus the stream's index.
#include "engine/StreamRegistry.h"

#include <cstdint>

#include "engine/PreparedPages.h"

namespace {
// Each session gets a fresh range so a handle from before BASS_Free is
// refused afterwards instead of naming some new stream.
constexpr uint32_t SessionRange = 1u << 24;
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
        // A fresh block's pages, filled in at once.
        PreparePages(block.data(), block.data() + BlockStreams);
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
