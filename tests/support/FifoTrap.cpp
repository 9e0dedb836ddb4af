#include "tests/support/FifoTrap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace {
// Longer than any open that does not block takes, even under the sanitizers.
constexpr auto Patience = std::chrono::seconds(3);
}  // namespace

FifoTrap::FifoTrap(std::string path) : path_(std::move(path))
{
    if (::mkfifo(path_.c_str(), 0644) != 0)
        throw std::runtime_error("mkfifo failed: " + path_);
    watcher_ = std::thread([this] { Watch(); });
}

FifoTrap::~FifoTrap()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    done_.notify_all();
    watcher_.join();
}

bool FifoTrap::Sprung()
{
    std::lock_guard lock(mutex_);
    return sprung_;
}

void FifoTrap::Watch()
{
    std::unique_lock lock(mutex_);
    while (!done_.wait_for(lock, Patience, [this] { return stopping_; })) {
        // A writer's non-blocking open succeeds only while a reader has the
        // pipe open; it releases a reader blocked in open, who then reads
        // the end of the data once the writer is gone.
        const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) {
            sprung_ = true;
            ::close(writer);
        }
    }
}
