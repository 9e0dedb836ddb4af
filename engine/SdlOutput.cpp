// SDL2 device lifetime and the callback that hands SDL the mixed frames.
#include "engine/SdlOutput.h"

#include <SDL.h>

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
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(rate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    // 46 ms per callback at 44.1 kHz: few wake-ups, and volume still acts at once to the ear.
    wanted.samples = 2048;
    wanted.callback = &SdlOutput::Callback;
    wanted.userdata = &mixer;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device really takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0)
        return BASS_ERROR_DRIVER;
    rate_ = rate;
    latencyMs_ = static_cast<uint32_t>(obtained.samples * 1000u / rate);
    // Paused until a stream plays.
    return BASS_OK;
}

void SdlOutput::SetIdle(bool idle)
{
    SDL_PauseAudioDevice(device_, idle ? 1 : 0);
}

void SdlOutput::Lock() { SDL_LockAudioDevice(device_); }

void SdlOutput::Unlock() { SDL_UnlockAudioDevice(device_); }

void SdlOutput::Callback(void* mixer, uint8_t* stream, int length)
{
    static_cast<Mixer*>(mixer)->Mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length) / 4);
}
