// Sums the sounding voices into the output's stereo 16-bit frames.
//
// Mix runs on the output thread with the output locked; Add and Remove are
// called by other threads with the output locked. Mix never allocates,
// decodes or touches files: it only drains rings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/SoundBell.h"

class Voice;

class Mixer {
public:
    Mixer();
    void Add(const std::shared_ptr<Voice>& voice);
    void Remove(const Voice* voice);
    void Clear();
    // Fills `frames` interleaved stereo frames; silence where nothing plays.
    // A voice not yet primed waits, silent, and takes no part.
    // A voice that sends its last frame gives its place to its primed
    // follower, whose first frame is the next one of the same call.
    // Then rings the sound bell if a voice took part (it was neither paused
    // nor ended), also when that voice ran dry or sent its last frame.
    void Mix(int16_t* out, size_t frames);
    SoundBell& Sounds() { return sounds_; }
    const std::vector<std::shared_ptr<Voice>>& Voices() const { return voices_; }

private:
    std::vector<std::shared_ptr<Voice>> voices_;
    SoundBell sounds_;
};
