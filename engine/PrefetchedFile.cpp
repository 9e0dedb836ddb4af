// Head/tail windows over one file descriptor; pread for everything else.
#include "engine/PrefetchedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {
// Reads [offset, offset + count) into a vector; shorter when the file is.
TagLib::ByteVector ReadAt(int fd, long offset, long count)
{
    // A negative count yields an empty vector, and the loop below does not run.
    TagLib::ByteVector data(static_cast<unsigned int>(std::max(count, 0L)), '\0');
    long got = 0;
    while (got < count) {
        const ssize_t n = pread(fd, data.data() + got, static_cast<size_t>(count - got), offset + got);
        // Both the end of the file and an error stop here; what was read so far is kept, and the
        // resize cuts off the unused zeros.
        if (n <= 0)
            break;
        got += n;
    }
    data.resize(static_cast<unsigned int>(got));
    return data;
}
}  // namespace

PrefetchedFile::PrefetchedFile(const std::string& path) : path_(path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info {};
    // Only a regular file gets its descriptor into fd_; for anything else it is closed here, and
    // readBlock has nothing to read from.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return;
    }
    fd_ = fd;
    size_ = static_cast<long>(info.st_size);
    head_ = ReadAt(fd_, 0, std::min(size_, HeadBytes));
    // Starting no earlier than the head's end keeps the windows from overlapping. When the head
    // already holds the whole file, the tail's count is 0 and it stays empty.
    tailStart_ = std::max(static_cast<long>(head_.size()), size_ - TailBytes);
    tail_ = ReadAt(fd_, tailStart_, size_ - tailStart_);
}

PrefetchedFile::~PrefetchedFile()
{
    if (fd_ >= 0)
        close(fd_);
}

bool PrefetchedFile::FromWindow(const TagLib::ByteVector& window, long windowStart, long from, long count,
                                TagLib::ByteVector& out) const
{
    const long windowEnd = windowStart + static_cast<long>(window.size());
    // One window must hold the whole range. A window of 100 bytes at 900 serves 50 bytes from 950
    // but not from 951; a block across an edge is read from the file.
    if (from < windowStart || from + count > windowEnd)
        return false;
    out = TagLib::ByteVector(window.data() + (from - windowStart), static_cast<unsigned int>(count));
    return true;
}

TagLib::ByteVector PrefetchedFile::readBlock(unsigned long length)
{
    if (fd_ < 0 || position_ >= size_ || length == 0)
        return {};
    // Cut to what is left: at position 990 of 1000 bytes, a request for 64 gives 10.
    const long count = std::min(static_cast<long>(length), size_ - position_);
    TagLib::ByteVector out;
    if (!FromWindow(head_, 0, position_, count, out) && !FromWindow(tail_, tailStart_, position_, count, out))
        out = ReadAt(fd_, position_, count);
    // Moves by the bytes delivered, not those asked for, so a short read leaves the position right
    // after its last byte.
    position_ += static_cast<long>(out.size());
    return out;
}

void PrefetchedFile::seek(long offset, Position position)
{
    long base = 0;
    if (position == Current)
        base = position_;
    else if (position == End)
        base = size_;
    // From the end of a 1000-byte file, -128 lands on 872 and -2000 on 0. There is no upper limit:
    // past the end, readBlock returns an empty block.
    position_ = std::max(0L, base + offset);
}
