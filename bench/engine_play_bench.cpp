// CPU cost of playing one file through the real SDL2 output for a while,
// measured by the process's own user+sys time.
//   engine_play_bench FILE SECONDS      (run with SDL_AUDIODRIVER=dummy)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "bench/ProcessFigures.h"
#include "engine/Engine.h"

// Opens the output, starts one stream and then sleeps, so nearly all the CPU time counted in that
// window is the engine's own work on other threads. The play call is timed by itself first. The
// position reached at the end feeds both the per-minute figure and the exit code.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE SECONDS\n", argv[0]);
        return 2;
    }
    const int seconds = std::atoi(argv[2]);
    if (!BASS_Init(-1, 44100, 0, nullptr, nullptr)) {
        std::fprintf(stderr, "no output: error %d\n", BASS_ErrorGetCode());
        return 1;
    }
    const HSTREAM stream = BASS_StreamCreateFile(0, argv[1], 0, 0, 0);
    // How long the play call keeps its caller.
    const auto playStart = std::chrono::steady_clock::now();
    // A stream of 0 skips the play call, so both a failed open and a failed start end in the error
    // branch below.
    const BOOL started = stream != 0 && BASS_ChannelPlay(stream, 1);
    const double playMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - playStart)
            .count();
    const DWORD stateAfterPlay = BASS_ChannelIsActive(stream);
    if (!started) {
        std::fprintf(stderr, "cannot play %s: error %d\n", argv[1], BASS_ErrorGetCode());
        return 1;
    }
    // Taken after opening and starting, so neither cost enters the figures.
    const double cpuStart = CpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu = CpuSeconds() - cpuStart;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double played =
        BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream, BASS_POS_BYTE));
    std::printf("play call %.2f ms (state %u right after it); ", playMs,
                static_cast<unsigned>(stateAfterPlay));
    // With 0.3 s of CPU for 30 s played in 30 s, this prints 0.600 s per minute and 1.00%.
    std::printf(
        "played %.1f s of audio in %.1f s: user+sys %.3f s, %.3f s per minute of audio (%.2f%% of "
        "one core)\n",
        played, wall, cpu, cpu * 60 / played, cpu * 100 / wall);
    BASS_Free();
    // For 20 seconds asked, more than 18 s must have played, so a shorter file ends in 1.
    return played > seconds * 0.9 ? 0 : 1;
}
