// SDL2 device lifetime and the callback that hands SDL the mixed frames.
#include "engine/SdlOutput.h"

#include <SDL.h>

#include <mutex>

#include "engine/Engine.h"
#include "engine/Mixer.h"

SdlOutput::~SdlOutput()
{
    if (device_ != 0)
        SDL_CloseAudioDevice(device_);
    if (subsystemStarted_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlOutput::Open(uint32_t rate, Mixer& mixer)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return BASS_ERROR_DRIVER;
    subsystemStarted_ = true;
    rate_ = rate;
    mixer_ = &mixer;
    // Opened now so that a missing output is reported at start-up; closed
    // again until a stream plays.
    if (!OpenDevice())
        return BASS_ERROR_DRIVER;
    SetIdle(true);
    return BASS_OK;
}

bool SdlOutput::OpenDevice()
{
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(rate_);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    // 46 ms per callback at 44.1 kHz: few wake-ups, and volume still acts at once to the ear.
    wanted.samples = 2048;
    wanted.callback = &SdlOutput::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device really takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0)
        return false;
    latencyMs_ = static_cast<uint32_t>(obtained.samples * 1000u / rate_);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlOutput::SetIdle(bool idle)
{
    // SDL's device thread keeps waking up for silence even while paused, so
    // an idle player lets the device go and takes it again for the next song.
    if (idle && device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    } else if (!idle && device_ == 0) {
        OpenDevice();
    }
}

// Our own lock rather than SDL's: the device comes and goes with SetIdle,
// while the decoder thread may hold the lock at any moment.
void SdlOutput::Lock()
{
    mixLock_.lock();
}

void SdlOutput::Unlock()
{
    mixLock_.unlock();
}

void SdlOutput::Callback(void* output, uint8_t* stream, int length)
{
    auto* self = static_cast<SdlOutput*>(output);
    std::lock_guard lock(self->mixLock_);
    self->mixer_->Mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length) / 4);
}
