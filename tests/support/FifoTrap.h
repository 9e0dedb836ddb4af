// A named pipe where a song is expected, for tests of code that must never
// block on one. Should that code open the pipe for reading after all, the
// trap opens the writing end after a few seconds: the blocked open returns,
// the test goes on, and Sprung() makes it fail instead of hanging for ever.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class FifoTrap {
public:
    // Makes the pipe at `path` (which must not exist) and starts watching.
    explicit FifoTrap(std::string path);
    ~FifoTrap();
    FifoTrap(const FifoTrap&) = delete;
    FifoTrap& operator=(const FifoTrap&) = delete;

    // Whether some reader held the pipe open and had to be let go.
    bool Sprung();

private:
    void Watch();

    const std::string path_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool stopping_ = false;
    bool sprung_ = false;
    std::thread watcher_;
};
