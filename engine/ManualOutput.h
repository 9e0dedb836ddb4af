// Test seam: run the engine over an output that sends nothing until asked.
// Time then passes only when a test renders frames, so song ends, positions
// and levels are deterministic and nobody waits in real time.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Engine.h"

// Like BASS_Init, but over the manual output (stereo, 16-bit, `freq` Hz).
BOOL EngineInitManual(DWORD freq);

// Mixes the next `frames` output frames of every playing stream, exactly as
// the real output thread would, and returns them interleaved (left, right).
// Waits for the decoders as needed, so the result never depends on timing.
std::vector<int16_t> EngineRenderManual(DWORD frames);
