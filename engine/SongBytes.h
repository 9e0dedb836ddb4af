// Random access to the bytes of a song file, for the header parsers that
// learn a song's format and length without decoding it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class SongBytes {
public:
    virtual ~SongBytes() = default;
    virtual uint64_t Size() const = 0;
    // Copies [offset, offset + count) into `out`; false when that range is
    // not wholly inside the file or cannot be read.
    virtual bool ReadAt(uint64_t offset, void* out, size_t count) = 0;
};

// Bytes already in memory (fuzz inputs, tests).
class MemorySongBytes : public SongBytes {
public:
    MemorySongBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint64_t Size() const override { return size_; }
    bool ReadAt(uint64_t offset, void* out, size_t count) override
    {
        if (offset > size_ || count > size_ - offset)
            return false;
        if (count > 0)
            std::memcpy(out, data_ + offset, count);
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
};
