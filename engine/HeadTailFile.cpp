// Head and tail windows over one descriptor; pread for everything else.
#include "engine/HeadTailFile.h"

#include <fcntl.h>
#include <sys/uio.h>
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

// The first read of a probe. When the page cache holds the whole window it
// is read from there at once. Otherwise the file is marked for random access
// before the reads that wait for the disk: a probe reads a few pages at the
// two ends, and the kernel's readahead would pull in much of the file on a
// cold cache. On a warm cache that hint would be a system call for nothing.
bool ReadFirstWindow(int fd, uint64_t offset, void* out, size_t count)
{
    iovec window{out, count};
    if (::preadv2(fd, &window, 1, static_cast<off_t>(offset), RWF_NOWAIT) ==
        static_cast<ssize_t>(count))
        return true;
    // Not all cached (EAGAIN or a short read), or no RWF_NOWAIT here
    // (EOPNOTSUPP, EINVAL, ENOSYS): the plain way.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
    return ReadFully(fd, offset, out, count);
}
}  // namespace

HeadTailFile::HeadTailFile(const std::string& path, struct stat* status)
{
    fd_ = OpenRegularFile(path, &size_, status);
    if (fd_ < 0)
        return;
    // The tail window starts where the head ends for short files.
    const size_t head = static_cast<size_t>(std::min<uint64_t>(size_, HeadBytes));
    tailStart_ = std::max<uint64_t>(head, size_ > TailBytes ? size_ - TailBytes : 0);
    const size_t tail = static_cast<size_t>(size_ - tailStart_);
    // The window at the end first: a miss there starts a read of just the
    // pages asked for, where one at offset 0 would start a readahead.
    if (tail > 0) {
        tailSize_ = ReadFirstWindow(fd_, tailStart_, tail_.data(), tail) ? tail : 0;
        headSize_ = ReadFully(fd_, 0, head_.data(), head) ? head : 0;
    } else if (head > 0) {
        headSize_ = ReadFirstWindow(fd_, 0, head_.data(), head) ? head : 0;
    }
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
