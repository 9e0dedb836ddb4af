// Maps 32-bit stream handles to streams. A handle is handed out once per
// run: a freed stream's handle, or one from before BASS_Free, is refused
// from then on instead of naming some later stream.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/Stream.h"

class StreamRegistry {
public:
    // Forgets every stream (BASS_Free); their handles stay used up.
    void Clear();
    // Returns 0 once every handle of the run has been handed out.
    uint32_t Add(Stream&& stream);
    // Forgets the stream; false for 0, unknown or freed handles.
    bool Remove(uint32_t handle);
    // nullptr for 0, unknown or freed handles. The address stays valid until
    // the stream is removed.
    Stream* Find(uint32_t handle);
    size_t Count() const { return streams_.size(); }

private:
    // A node per stream: its address survives rehashing, and a freed
    // stream's memory goes back at once.
    std::unordered_map<uint32_t, Stream> streams_;
    uint32_t last_ = 0;  // the last handle handed out
};
