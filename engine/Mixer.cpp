// Block-wise mixing with volume and pan, clipping to 16 bits.
#include "engine/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Voice.h"

namespace {
// Bounds the stack arrays in Mix and MixVoice, so no call to MixVoice may ask for more. A request
// for 600 frames is mixed as 256, 256 and 88.
constexpr size_t BlockFrames = 256;

int16_t Clip(int32_t value)
{
    return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

// Volume scales both sides; pan turns the far side down, the near side stays.
void Gains(const Voice& voice, float& left, float& right)
{
    const float volume = voice.Volume.load(std::memory_order_relaxed);
    const float pan = voice.Pan.load(std::memory_order_relaxed);
    // At pan 0.25 the left side gets 0.75 of the volume and the right side all of it; at -0.25 it
    // is the other way round.
    left = volume * (pan > 0 ? 1.0f - pan : 1.0f);
    right = volume * (pan < 0 ? 1.0f + pan : 1.0f);
}

// Adds up to `frames` frames of one voice into `sum`; how many its ring had.
size_t MixVoice(Voice& voice, int32_t* sum, size_t frames)
{
    int16_t samples[BlockFrames * 2];
    const size_t got = voice.Ring.Read(samples, frames);
    float leftGain = 1, rightGain = 1;
    Gains(voice, leftGain, rightGain);
    const bool unity = leftGain == 1.0f && rightGain == 1.0f;
    uint32_t peakLeft = 0, peakRight = 0;
    for (size_t i = 0; i < got; ++i) {
        int32_t left = samples[2 * i], right = samples[2 * i + 1];
        if (!unity) {
            left = Clip(static_cast<int32_t>(std::lrint(left * leftGain)));
            right = Clip(static_cast<int32_t>(std::lrint(right * rightGain)));
        }
        sum[2 * i] += left;
        sum[2 * i + 1] += right;
        peakLeft = std::max<uint32_t>(peakLeft, static_cast<uint32_t>(std::abs(left)));
        peakRight = std::max<uint32_t>(peakRight, static_cast<uint32_t>(std::abs(right)));
    }
    voice.NoteSent(got, peakLeft, peakRight);
    return got;
}
}  // namespace

Mixer::Mixer()
{
    voices_.reserve(16);
}

void Mixer::Add(const std::shared_ptr<Voice>& voice)
{
    voices_.push_back(voice);
}

void Mixer::Remove(const Voice* voice)
{
    std::erase_if(voices_, [voice](const std::shared_ptr<Voice>& v) { return v.get() == voice; });
}

void Mixer::Clear()
{
    voices_.clear();
}

void Mixer::Mix(int16_t* out, size_t frames)
{
    int32_t sum[BlockFrames * 2];
    bool sounded = false;
    while (frames > 0) {
        const size_t block = std::min(frames, BlockFrames);
        std::fill(sum, sum + block * 2, 0);
        for (std::shared_ptr<Voice>& slot : voices_) {
            Voice& voice = *slot;
            // One still being opened starts once its first ringful is in.
            if (voice.Ended.load(std::memory_order_relaxed) ||
                voice.Paused.load(std::memory_order_relaxed) || voice.Waiting())
                continue;
            sounded = true;
            // A dry ring with the decoder done means the song's last frame went out.
            const bool finished = voice.DecodeFinished.load(std::memory_order_acquire);
            const size_t got = MixVoice(voice, sum, block);
            if (got == block || !finished || voice.Ring.Readable() != 0)
                continue;
            if (voice.Follower && voice.Follower->Primed.load(std::memory_order_acquire)) {
                // The follower's first frame is the one right after the last
                // of this voice, which the engine still holds.
                std::shared_ptr<Voice> next = std::move(voice.Follower);
                // Joined before Ended: whoever sees the end sees the hand-over.
                next->Joined.store(true, std::memory_order_release);
                voice.Ended.store(true, std::memory_order_release);
                MixVoice(*next, sum + got * 2, block - got);
                slot = std::move(next);
            } else {
                voice.Ended.store(true, std::memory_order_release);
            }
        }
        for (size_t i = 0; i < block * 2; ++i)
            out[i] = Clip(sum[i]);
        out += block * 2;
        frames -= block;
    }
    if (sounded)
        sounds_.Ring();
}
