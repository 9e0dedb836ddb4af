// Test seam: run the engine over an output that sends nothing until asked.
// Time then passes only when a test renders frames, so song ends, positions
// and levels are deterministic and nobody waits in real time.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/AudioOutput.h"
#include "engine/Engine.h"

// Like BASS_Init, but over the manual output (stereo, 16-bit, `freq` Hz).
BOOL EngineInitManual(DWORD freq);

// Mixes the next `frames` output frames of every playing stream, exactly as
// the real output thread would, and returns them interleaved (left, right).
// Waits for the decoders as needed, so the result never depends on timing.
std::vector<int16_t> EngineRenderManual(DWORD frames);

// The output behind EngineInitManual: mixing happens on the caller's thread.
class ManualOutput : public AudioOutput {
public:
    explicit ManualOutput(uint32_t rate) : rate_(rate) {}
    uint32_t Rate() const override { return rate_; }
    uint32_t LatencyMs() const override { return 0; }
    void Lock() override { mutex_.lock(); }
    void Unlock() override { mutex_.unlock(); }
    void SetIdle(bool) override {}  // renders only when asked anyway

private:
    uint32_t rate_;
    std::mutex mutex_;
};
