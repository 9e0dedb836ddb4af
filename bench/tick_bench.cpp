// Cost of one 10 ms tick on real widgets, with the engine over its manual
// output: idle (no song), playing with an unchanged display (no repaint
// asked for), and playing while time moves on between ticks.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QWidget>

#include <cstdio>
#include <string>

#include "core/Event.h"
#include "core/GadgetNumbers.h"
#include "core/GlobalState.h"
#include "engine/Engine.h"
#include "engine/ManualOutput.h"
#include "playback/PlaybackControl.h"
#include "playback/TimerTick.h"
#include "ui/LabelLine.h"
#include "ui/LevelMeter.h"
#include "ui/SliderPosition.h"

namespace {

std::string songPath;

struct Player {
    GlobalState state;
    QWidget window;

    Player()
    {
        state.SetStartValues();
        GadgetSeams& seams = state.Seams;
        seams.ActivityText = new LabelLine(new QLabel(&window));
        seams.TimeText = new LabelLine(new QLabel(&window));
        seams.PositionBar = new SliderPosition(new QSlider(Qt::Horizontal, &window));
        seams.LeftLevelMeter = new LevelMeter(&window);
        seams.RightLevelMeter = new LevelMeter(&window);
    }

    void StartSong()
    {
        SongRecord& song = *state.Playlist.Add();
        song.FileName = "song.wav";
        song.Stream = BASS_StreamCreateFile(0, songPath.c_str(), 0, 0, BASS_SAMPLE_FX);
        song.LengthSeconds = 600;
        StartPlaylistSong(state, 0);
        EngineRenderManual(4410);
    }
};

Event TickEvent()
{
    Event event;
    event.Kind = TimerEvent;
    event.Source = TickTimerId;
    return event;
}

void BM_TickIdle(benchmark::State& run)
{
    Player player;
    const Event tick = TickEvent();
    for (auto _ : run)
        TimerTick(player.state, tick);
}
BENCHMARK(BM_TickIdle);

void BM_TickPlayingUnchanged(benchmark::State& run)
{
    Player player;
    player.StartSong();
    const Event tick = TickEvent();
    for (auto _ : run)
        TimerTick(player.state, tick);
}
BENCHMARK(BM_TickPlayingUnchanged);

// 10 ms of output between ticks, as in real play; the rendering is left out
// of the timing.
void BM_TickPlayingMoving(benchmark::State& run)
{
    Player player;
    player.StartSong();
    const Event tick = TickEvent();
    for (auto _ : run) {
        run.PauseTiming();
        EngineRenderManual(441);
        run.ResumeTiming();
        TimerTick(player.state, tick);
    }
}
BENCHMARK(BM_TickPlayingMoving)->Iterations(20000);

}  // namespace

// tick_bench <a long 16-bit WAV file> [benchmark options]
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <long WAV file> [benchmark options]\n", argv[0]);
        return 2;
    }
    songPath = argv[1];
    if (!EngineInitManual(44100))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    BASS_Free();
    return 0;
}
