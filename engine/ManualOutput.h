// Test seam: run the engine over an output that sends nothing until asked.
// Time then passes only when a test renders frames, so song ends, positions
// and levels are deterministic and nobody waits in real time.
#pragma once

#include <atomic>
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

// Whether the engine has told the manual output that nothing sounds, so a
// real device would be let go; false without the manual output.
bool EngineManualOutputIdle();

// The output behind EngineInitManual: mixing happens on the caller's thread.
class ManualOutput : public AudioOutput {
public:
    explicit ManualOutput(uint32_t rate) : rate_(rate) {}
    uint32_t Rate() const override { return rate_; }
    uint32_t LatencyMs() const override { return 0; }
    void Lock() override { mutex_.lock(); }
    void Unlock() override { mutex_.unlock(); }
    // Renders only when asked anyway; kept for the tests to see.
    void SetIdle(bool idle) override { idle_.store(idle); }
    bool Idle() const { return idle_.load(); }

private:
    uint32_t rate_;
    std::atomic<bool> idle_{true};
    std::mutex mutex_;
};
