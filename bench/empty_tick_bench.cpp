// The floor under the tick benchmark: a shown window of the main window's
// size with a 10 ms timer that does nothing, optionally with an SDL audio
// device playing silence as the engine's output does. Whatever the program
// spends above this is its own.
//   empty_tick_bench <seconds> [audio]
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

void Silence(void*, Uint8* out, int length)
{
    std::memset(out, 0, static_cast<std::size_t>(length));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const bool audio = argc > 2 && std::strcmp(argv[2], "audio") == 0;

    QWidget window;
    window.setFixedSize(890, 550);
    window.show();

    SDL_AudioDeviceID device = 0;
    if (audio && SDL_Init(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec wanted{};
        wanted.freq = 44100;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 2;
        wanted.samples = 1024;
        wanted.callback = Silence;
        device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        if (device != 0)
            SDL_PauseAudioDevice(device, 0);
    }

    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [] {});
    tick.start(10);
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    const int result = app.exec();
    if (device != 0)
        SDL_CloseAudioDevice(device);
    if (audio)
        SDL_Quit();
    return result;
}
