// Holds the decoder thread's open of one song file until released, as a
// slow disk would, through the engine's open gate. Release it (or let it
// go out of scope) before the engine goes: BASS_Free joins that thread.
#pragma once

#include <string>
#include <thread>

class HeldOpen {
public:
    explicit HeldOpen(const std::string& path);
    ~HeldOpen();
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;

    // Whether an open of the file came to the gate within a few seconds;
    // `opener` receives the thread it came on.
    bool Reached(std::thread::id* opener = nullptr);
    void Release();
};
