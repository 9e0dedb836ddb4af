// Handle bookkeeping: a handle is the session's base plus the stream's index.
#include "engine/StreamRegistry.h"

#include <cstdint>

namespace {
// Each session gets a fresh range so a handle from before BASS_Free is
// refused afterwards instead of naming some new stream.
constexpr uint32_t SessionRange = 1u << 24;
}  // namespace

void StreamRegistry::Clear()
{
    streams_.clear();
    base_ += SessionRange;
    if (base_ == 0 || base_ > 0xFFFFFFFFu - SessionRange)
        base_ = 1;
}

uint32_t StreamRegistry::Add(Stream&& stream)
{
    if (streams_.size() >= SessionRange - 1)
        return 0;
    streams_.push_back(std::move(stream));
    return base_ + static_cast<uint32_t>(streams_.size() - 1);
}

Stream* StreamRegistry::Find(uint32_t handle)
{
    if (handle < base_ || handle - base_ >= streams_.size())
        return nullptr;
    return &streams_[handle - base_];
}
