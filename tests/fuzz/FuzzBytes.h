// Reads a fuzz input front to back as small decisions and byte runs; past the
// end every read gives zeros or nothing, so any input is a complete recipe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class FuzzBytes {
public:
    FuzzBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Empty() const { return at_ >= size_; }
    uint8_t Byte() { return Empty() ? 0 : data_[at_++]; }
    // Up to `count` bytes, fewer at the end of the input.
    std::string Take(size_t count)
    {
        const size_t available = size_ - at_;
        const size_t taken = count < available ? count : available;
        std::string bytes(reinterpret_cast<const char*>(data_ + at_), taken);
        at_ += taken;
        return bytes;
    }
    std::string Rest() { return Take(size_ - at_); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};
