// Reads through a window of the file kept in memory, for a walk that asks
// for many small pieces in order (the pages of a chained Ogg, the frames of
// an MPEG stream): one large read serves dozens of them.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/SongBytes.h"

class BufferedSongBytes : public SongBytes {
public:
    static constexpr size_t WindowBytes = 65536;

    explicit BufferedSongBytes(SongBytes& file) : BufferedSongBytes(file, file.Size()) {}
    // The first `end` bytes of `file` only, as if the file ended there.
    BufferedSongBytes(SongBytes& file, uint64_t end) : file_(file), end_(end) {}

    uint64_t Size() const override { return end_; }
    bool ReadAt(uint64_t offset, void* out, size_t count) override
    {
        if (count > WindowBytes)
            return file_.ReadAt(offset, out, count);
        if (offset > end_ || count > end_ - offset)
            return false;
        if (count == 0)
            return true;
        size_t got = 0;
        const unsigned char* data = At(offset, count, got);
        if (data == nullptr)
            return false;
        std::memcpy(out, data, count);
        return true;
    }

    // The bytes from `offset` (before the end) on, in place: at least `want`
    // of them (1 to WindowBytes), or all up to the end; `got` says how many.
    // nullptr when the file cannot be read there.
    const unsigned char* At(uint64_t offset, size_t want, size_t& got)
    {
        const uint64_t left = end_ - offset;
        if (offset < start_ || offset + std::min<uint64_t>(want, left) > start_ + window_.size()) {
            window_.resize(static_cast<size_t>(std::min<uint64_t>(WindowBytes, left)));
            start_ = offset;
            if (!file_.ReadAt(start_, window_.data(), window_.size())) {
                window_.clear();
                return nullptr;
            }
        }
        got = static_cast<size_t>(start_ + window_.size() - offset);
        return window_.data() + (offset - start_);
    }

private:
    SongBytes& file_;
    uint64_t end_;
    uint64_t start_ = 0;
    std::vector<unsigned char> window_;
};
