// Maps 32-bit stream handles to streams. Handles of one engine session never
// repeat and never name a stream of another session.
#pragma once

#include <cstdint>
#include <deque>

#include "engine/Stream.h"

class StreamRegistry {
public:
    // Starts a new session: forgets every stream; old handles become invalid.
    void Clear();
    // Returns 0 when the handle space of this session is used up.
    uint32_t Add(Stream&& stream);
    // nullptr for 0, unknown or stale handles. The address stays valid until Clear.
    Stream* Find(uint32_t handle);
    size_t Count() const { return streams_.size(); }

private:
    std::deque<Stream> streams_;  // a deque: adding never moves a stream
    uint32_t base_ = 1;
};
