// The real output: SDL2's default audio device (PipeWire, PulseAudio, ALSA,
// or SDL_AUDIODRIVER's choice such as dummy or disk), stereo 16-bit.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

#include "engine/AudioOutput.h"

class Mixer;

class SdlOutput : public AudioOutput {
public:
    SdlOutput() = default;
    ~SdlOutput() override;
    SdlOutput(const SdlOutput&) = delete;
    SdlOutput& operator=(const SdlOutput&) = delete;

    // Opens the default device at `rate` and starts pulling from `mixer`.
    // Returns an engine error code, 0 on success.
    int Open(uint32_t rate, Mixer& mixer);

    uint32_t Rate() const override { return rate_; }
    uint32_t LatencyMs() const override { return latencyMs_; }
    void Lock() override;
    void Unlock() override;
    void SetIdle(bool idle) override;
    void OpenForSound() override;
    std::chrono::milliseconds LetGoOfIdleDevice() override;

private:
    // 46 ms per callback at 44.1 kHz while playing: few wake-ups, and volume
    // still acts at once to the ear. The start-up check's device never plays.
    static constexpr uint16_t PlaySamples = 2048;
    static constexpr uint16_t CheckSamples = 128;
    // How long an idle device stays open: longer than any sound server
    // keeps queued, and songs that follow one another by hand find it open.
    static constexpr std::chrono::milliseconds IdleGrace{2000};

    static void Callback(void* output, uint8_t* stream, int length);
    // The default device with buffers of `samples` frames, paused; 0 when
    // it cannot be opened.
    uint32_t OpenDevice(uint16_t samples, uint16_t* obtainedSamples);

    Mixer* mixer_ = nullptr;
    std::mutex mixLock_;

    // The device comes and goes on the engine thread and, once idle long
    // enough, on the decoder thread; never taken with mixLock_ held.
    std::mutex deviceLock_;
    bool idle_ = true;
    bool openTried_ = false;  // since the last play asked for the device
    std::chrono::steady_clock::time_point idleSince_;
    uint32_t device_ = 0;
    bool subsystemStarted_ = false;
    uint32_t rate_ = 0;
    uint32_t latencyMs_ = 0;
};
