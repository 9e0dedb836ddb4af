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
    // Opened now so that a missing output is reported at start-up, and
    // closed again until a stream plays. Closing waits for SDL's device
    // thread to finish its current buffer (up to two of them), so the check
    // asks for short buffers and never starts the device: with the buffers
    // of a play it kept start-up waiting for about 90 ms.
    device_ = OpenDevice(CheckSamples, nullptr);
    if (device_ == 0)
        return BASS_ERROR_DRIVER;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    latencyMs_ = static_cast<uint32_t>(PlaySamples * 1000u / rate_);
    return BASS_OK;
}

uint32_t SdlOutput::OpenDevice(uint16_t samples, uint16_t* obtainedSamples)
{
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(rate_);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = samples;
    wanted.callback = &SdlOutput::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device really takes.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device != 0 && obtainedSamples != nullptr)
        *obtainedSamples = obtained.samples;
    return device;
}

void SdlOutput::SetIdle(bool idle)
{
    std::lock_guard lock(deviceLock_);
    if (idle) {
        if (!idle_)
            idleSince_ = std::chrono::steady_clock::now();
        idle_ = true;
        return;
    }
    idle_ = false;
    openTried_ = false;
}

void SdlOutput::OpenForSound()
{
    std::lock_guard lock(deviceLock_);
    // One try per play, as a device that cannot be had is not worth a
    // sound server's round trip at every pass.
    if (!idle_ && device_ == 0 && !openTried_) {
        openTried_ = true;
        uint16_t samples = 0;
        device_ = OpenDevice(PlaySamples, &samples);
        if (device_ != 0) {
            latencyMs_ = static_cast<uint32_t>(samples * 1000u / rate_);
            SDL_PauseAudioDevice(device_, 0);
        }
    }
}

std::chrono::milliseconds SdlOutput::LetGoOfIdleDevice()
{
    // SDL's device thread keeps waking up for silence even while paused, so
    // an idle player lets the device go and takes it again for the next song.
    std::lock_guard lock(deviceLock_);
    if (!idle_ || device_ == 0)
        return std::chrono::milliseconds::max();
    const auto left = idleSince_ + IdleGrace - std::chrono::steady_clock::now();
    if (left > std::chrono::steady_clock::duration::zero())
        return std::chrono::ceil<std::chrono::milliseconds>(left);
    // Closing waits for the callback to finish, which takes mixLock_ only.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    return std::chrono::milliseconds::max();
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
