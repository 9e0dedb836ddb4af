// Head and tail windows over one descriptor; pread for everything else.
#include "engine/HeadTailFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "engine/RegularFile.h"

namespace {
// Reads exactly `count` bytes at `offset`; false when the file is shorter
// or a read fails.
bool ReadFully(int fd, uint64_t offset, void* out, size_t count)
{
    auto* bytes = static_cast<unsigned char*>(out);
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd, bytes + got, count - got, static_cast<off_t>(offset + got));
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

HeadTailFile::HeadTailFile(const std::string& path, struct stat* status)
{
    fd_ = OpenRegularFile(path, &size_, status);
    if (fd_ < 0)
        return;
    // A probe reads a few pages at the two ends; without this hint the
    // kernel's readahead pulls in much of the file on a cold cache.
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_RANDOM);
    const size_t head = static_cast<size_t>(std::min<uint64_t>(size_, HeadBytes));
    headSize_ = ReadFully(fd_, 0, head_.data(), head) ? head : 0;
    // The tail window starts where the head ends for short files.
    tailStart_ = std::max<uint64_t>(headSize_, size_ > TailBytes ? size_ - TailBytes : 0);
    const size_t tail = static_cast<size_t>(size_ - tailStart_);
    tailSize_ = ReadFully(fd_, tailStart_, tail_.data(), tail) ? tail : 0;
}

HeadTailFile::~HeadTailFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool HeadTailFile::ReadAt(uint64_t offset, void* out, size_t count)
{
    if (fd_ < 0 || offset > size_ || count > size_ - offset)
        return false;
    if (offset + count <= headSize_) {
        std::copy_n(head_.data() + offset, count, static_cast<unsigned char*>(out));
        return true;
    }
    if (offset >= tailStart_ && offset + count <= tailStart_ + tailSize_) {
        std::copy_n(tail_.data() + (offset - tailStart_), count, static_cast<unsigned char*>(out));
        return true;
    }
    return ReadFully(fd_, offset, out, count);
}
