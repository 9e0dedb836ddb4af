#include "engine/AudioLayerWarmUp.h"

#include <SDL.h>

#include <system_error>

AudioLayerWarmUp::AudioLayerWarmUp()
{
    try {
        thread_ = std::thread([this] {
            started_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
            // SDL keeps per-thread data (its error text) that it frees only
            // for threads it made itself.
            SDL_TLSCleanup();
        });
    } catch (const std::system_error&) {
        // No thread: BASS_Init starts the layer itself, as it always can.
    }
}

AudioLayerWarmUp::~AudioLayerWarmUp()
{
    Finish();
    if (started_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioLayerWarmUp::Finish()
{
    if (thread_.joinable())
        thread_.join();
}
