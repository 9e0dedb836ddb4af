// A song file opened for probing: its head and tail are read once on open,
// which is where nearly every header and tag lives, so the parsers' small
// reads cost no further system calls. Reads elsewhere go to the file.
#pragma once

#include <array>
#include <string>

#include "engine/SongBytes.h"

struct stat;

class HeadTailFile : public SongBytes {
public:
    static constexpr size_t HeadBytes = 4096;
    static constexpr size_t TailBytes = 4096;

    // `status`, when given, receives what fstat() said of the opened file
    // before anything was read from it.
    explicit HeadTailFile(const std::string& path, struct stat* status = nullptr);
    ~HeadTailFile() override;
    HeadTailFile(const HeadTailFile&) = delete;
    HeadTailFile& operator=(const HeadTailFile&) = delete;

    // False when the path is missing, unreadable or not a regular file.
    bool IsOpen() const { return fd_ >= 0; }

    uint64_t Size() const override { return size_; }
    bool ReadAt(uint64_t offset, void* out, size_t count) override;

private:
    int fd_ = -1;
    uint64_t size_ = 0;
    size_t headSize_ = 0;
    uint64_t tailStart_ = 0;
    size_t tailSize_ = 0;
    std::array<unsigned char, HeadBytes> head_;
    std::array<unsigned char, TailBytes> tail_;
};
