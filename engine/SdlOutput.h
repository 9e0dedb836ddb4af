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
    static void Callback(void* output, uint8_t* stream, int length);
    bool OpenDevice();

    Mixer* mixer_ = nullptr;
    std::mutex mixLock_;

    uint32_t device_ = 0;
    bool subsystemStarted_ = false;
    uint32_t rate_ = 0;
    uint32_t latencyMs_ = 0;
};
