// Reads through a window of the file kept in memory, for a walk that asks
// for many small pieces in order (the pages of a chained Ogg): one large
// read serves dozens of them.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/SongBytes.h"

class BufferedSongBytes : public SongBytes {
public:
    static constexpr size_t WindowBytes = 65536;

    explicit BufferedSongBytes(SongBytes& file) : file_(file) {}

    uint64_t Size() const override { return file_.Size(); }
    bool ReadAt(uint64_t offset, void* out, size_t count) override
    {
        if (count > WindowBytes)
            return file_.ReadAt(offset, out, count);
        if (offset < start_ || offset + count > start_ + window_.size()) {
            const uint64_t size = file_.Size();
            if (offset > size || count > size - offset)
                return false;
            window_.resize(static_cast<size_t>(std::min<uint64_t>(WindowBytes, size - offset)));
            start_ = offset;
            if (!file_.ReadAt(start_, window_.data(), window_.size())) {
                window_.clear();
                return false;
            }
        }
        std::memcpy(out, window_.data() + (offset - start_), count);
        return true;
    }

private:
    SongBytes& file_;
    uint64_t start_ = 0;
    std::vector<unsigned char> window_;
};
