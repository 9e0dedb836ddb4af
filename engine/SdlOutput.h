// The real output: SDL2's default audio device (PipeWire, PulseAudio, ALSA,
// or SDL_AUDIODRIVER's choice such as dummy or disk), stereo 16-bit.
#pragma once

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

private:
    // 46 ms per callback at 44.1 kHz while playing: few wake-ups, and volume
    // still acts at once to the ear. The start-up check's device never plays.
    static constexpr uint16_t PlaySamples = 2048;
    static constexpr uint16_t CheckSamples = 128;

    static void Callback(void* output, uint8_t* stream, int length);
    // The default device with buffers of `samples` frames, paused; 0 when
    // it cannot be opened.
    uint32_t OpenDevice(uint16_t samples, uint16_t* obtainedSamples);

    Mixer* mixer_ = nullptr;
    std::mutex mixLock_;

    uint32_t device_ = 0;
    bool subsystemStarted_ = false;
    uint32_t rate_ = 0;
    uint32_t latencyMs_ = 0;
};
