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

// True when the page cache holds all `count` bytes at `offset`, which are
// then read from there. Otherwise nothing waits: a miss starts reading the
// pages asked for and returns at once (EAGAIN), as does a short read of a
// window only partly cached; a kernel or file system without RWF_NOWAIT
// says EOPNOTSUPP, EINVAL or ENOSYS.
bool ReadCached(int fd, uint64_t offset, void* out, size_t count)
{
    iovec window{out, count};
    return ::preadv2(fd, &window, 1, static_cast<off_t>(offset), RWF_NOWAIT) ==
           static_cast<ssize_t>(count);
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
    // The last window first, from the page cache alone: a warm file is then
    // read as it is, with one system call less.
    if (tail > 0 && ReadCached(fd_, tailStart_, tail_.data(), tail)) {
        tailSize_ = tail;
        headSize_ = ReadFully(fd_, 0, head_.data(), head) ? head : 0;
        return;
    }
    if (tail == 0 && head > 0 && ReadCached(fd_, 0, head_.data(), head)) {
        headSize_ = head;
        return;
    }
    // Not all cached. A probe reads a few pages at the two ends, and without
    // this hint the kernel's readahead pulls in much of the file. The miss
    // at the tail (where it starts no readahead, unlike one at offset 0) has
    // set the tail's pages coming; the head is read while they are on their
    // way, so the two reads overlap.
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_RANDOM);
    headSize_ = ReadFully(fd_, 0, head_.data(), head) ? head : 0;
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
