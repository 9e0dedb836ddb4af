// What an output backend offers the engine: a device that pulls mixed
// stereo 16-bit frames from the Mixer on its own schedule.
#pragma once

#include <chrono>
#include <cstdint>

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    virtual uint32_t Rate() const = 0;       // frames per second
    virtual uint32_t LatencyMs() const = 0;  // length of one device buffer
    // While locked the output does not mix, so voices can be added, removed
    // or reset. Never held across decoding or file access.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // With nothing sounding the device may stop pulling frames, so an idle
    // player does not wake up for silence. Engine thread.
    virtual void SetIdle(bool idle) = 0;
    // Takes the device again, if it was let go while idle and is wanted now,
    // once a voice has frames to send: its first buffer then holds them
    // rather than silence. Decoder thread, never with the output's lock held.
    virtual void OpenForSound() {}
    // Lets the device go once it has been idle for a while, so that the
    // last frames it took are heard first; returns how long until then, or
    // the longest wait when there is nothing to wait for. Decoder thread,
    // while no voice sounds, never with the output's lock held.
    virtual std::chrono::milliseconds LetGoOfIdleDevice()
    {
        return std::chrono::milliseconds::max();
    }
};

// Holds an output's lock for a scope.
class OutputLock {
public:
    explicit OutputLock(AudioOutput& output) : output_(output) { output_.Lock(); }
    ~OutputLock() { output_.Unlock(); }
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

private:
    AudioOutput& output_;
};
