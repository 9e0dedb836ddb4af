// Reads of a song's bytes, noting every one that falls outside the head and
// tail windows a file is opened with (engine/HeadTailFile.h): what a probe
// costs beyond the two reads of the opening.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/HeadTailFile.h"
#include "engine/SongBytes.h"

class HeadTailWatch : public SongBytes {
public:
    explicit HeadTailWatch(SongBytes& bytes) : bytes_(bytes) {}

    uint64_t Size() const override { return bytes_.Size(); }
    bool ReadAt(uint64_t offset, void* out, size_t count) override
    {
        const bool inHead = offset + count <= HeadTailFile::HeadBytes;
        const bool inTail = offset >= Size() - std::min<uint64_t>(Size(), HeadTailFile::TailBytes);
        ReadsElsewhere += !inHead && !inTail;
        return bytes_.ReadAt(offset, out, count);
    }

    int ReadsElsewhere = 0;

private:
    SongBytes& bytes_;
};
