// An eventfd: one write wakes the polling thread as Qt's own cross-thread
// wake-up does, and the flag keeps the output thread at one write for as
// many batches as sound before the answer.
#include "engine/SoundBell.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

SoundBell::SoundBell() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

SoundBell::~SoundBell()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void SoundBell::Ring()
{
    if (rung_.exchange(true, std::memory_order_acq_rel) || fd_ < 0)
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(fd_, &one, sizeof one);
}

bool SoundBell::Answer()
{
    // Read first: a ring that comes between the two is then either seen
    // here or leaves the descriptor readable for the next answer.
    if (fd_ >= 0) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = ::read(fd_, &count, sizeof count);
    }
    return rung_.exchange(false, std::memory_order_acq_rel);
}
