// Only one Tornalux runs at a time: an exclusive lock on a lock file named
// after the product in the per-user runtime folder. The kernel drops the lock
// when the process ends, however it ends, so a crash never blocks a start.
#pragma once

#include <string>

class SingleInstance {
public:
    // Takes the lock; Acquired() tells whether this is the only instance.
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    bool Acquired() const { return acquired_; }
    const std::string& LockPath() const { return path_; }

private:
    int fd_ = -1;
    bool acquired_ = false;
    std::string path_;
};
