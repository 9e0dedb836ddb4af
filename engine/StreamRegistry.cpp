// Handle bookkeeping: handles count up from 1 and never come back.
#include "engine/StreamRegistry.h"

#include <cstdint>
#include <limits>

// last_ is not reset, so handles issued after a clear still differ from those issued before it.
void StreamRegistry::Clear()
{
    streams_.clear();
}

uint32_t StreamRegistry::Add(Stream&& stream)
{
    // Stopping here keeps ++last_ from wrapping to 0, which means failure, and then to used
    // handles.
    if (last_ == std::numeric_limits<uint32_t>::max())
        return 0;
    const uint32_t handle = ++last_;
    streams_.emplace(handle, std::move(stream));
    return handle;
}

bool StreamRegistry::Remove(uint32_t handle)
{
    return streams_.erase(handle) > 0;
}

Stream* StreamRegistry::Find(uint32_t handle)
{
    const auto found = streams_.find(handle);
    return found == streams_.end() ? nullptr : &found->second;
}
