// How the output thread tells another thread that a song sounded, without
// allocating or taking a lock but the kernel's: it sets a flag and, when the
// flag was clear, makes a descriptor readable that the other thread polls
// with the rest of its events. The other thread answers: it clears both.
#pragma once

#include <atomic>

class SoundBell {
public:
    SoundBell();
    ~SoundBell();
    SoundBell(const SoundBell&) = delete;
    SoundBell& operator=(const SoundBell&) = delete;

    // Readable while the bell has rung and not been answered; -1 when the
    // system gave no descriptor (the flag still works).
    int Descriptor() const { return fd_; }
    // The output thread, after a batch in which a song sounded.
    void Ring();
    // Whether it rang since the last answer. Any thread.
    bool Answer();

private:
    int fd_;
    std::atomic<bool> rung_{false};
};
