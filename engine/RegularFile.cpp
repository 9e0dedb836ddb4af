// Non-blocking open, then a look at what was opened.
#include "engine/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenRegularFile(const std::string& path, uint64_t* size, struct stat* status)
{
    // O_NONBLOCK keeps a fifo without a writer from holding the open; O_NOCTTY
    // keeps a terminal from becoming ours.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    if (size != nullptr)
        *size = static_cast<uint64_t>(info.st_size);
    if (status != nullptr)
        *status = info;
    return fd;
}
