// The player without its window commands, for the CPU benchmark: the real
// engine output, real widgets in a shown window, and the 10 ms tick going
// through the program's queue and dispatcher while one file plays.
//   playing_tick_bench <audio file> <seconds> [nometers]
// Prints how often the display moved, so a run shows that it was alive.
// "nometers" leaves both level meters out, to show what their repaints cost.
#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Dispatcher.h"
#include "core/GadgetNumbers.h"
#include "engine/Engine.h"
#include "playback/PlaybackControl.h"
#include "ui/LabelLine.h"
#include "ui/LevelMeter.h"
#include "ui/SliderPosition.h"
#include "ui/SongListView.h"
#include "ui/WindowState.h"

// Builds by hand the few widgets that playback writes to, puts one song in the playlist and starts
// it, then hands control to RunMainLoop. One timer feeds the queue with ticks, a second samples
// the left meter, and a single shot ends the run by changing the player state. The figures are
// read from the widgets once the loop has returned.
int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s <audio file> <seconds> [nometers]\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const int seconds = std::atoi(argv[2]);
    // Any other third argument leaves the meters in.
    const bool meters = argc < 4 || std::string(argv[3]) != "nometers";

    QApplication app(argc, argv);
    if (!BASS_Init(-1, 44100, 0, nullptr, nullptr)) {
        std::fprintf(stderr, "engine start failed: %d\n", BASS_ErrorGetCode());
        return 1;
    }

    WindowState state;
    state.SetStartValues();
    QWidget window;
    window.setFixedSize(890, 550);
    Gadgets& gadgets = state.Gadgets;
    // This widget and the ones below are children of window, which deletes them; the pointers in
    // gadgets do not own them.
    gadgets.PlaylistView = new SongListView(&window);
    gadgets.PlaylistView->setGeometry(460, 79, 400, 310);
    gadgets.ActivityText = new QLabel(&window);
    gadgets.ActivityText->setGeometry(55, 390, 250, 15);
    gadgets.TimeText = new QLabel(&window);
    gadgets.TimeText->setGeometry(55, 410, 250, 15);
    gadgets.PositionBar = new QSlider(Qt::Horizontal, &window);
    gadgets.PositionBar->setGeometry(55, 430, 250, 15);
    // When the meters are left out, their pointers keep the start values, and the sampling timer
    // below checks the left one for null.
    if (meters) {
        gadgets.LeftLevelMeter = new LevelMeter(&window);
        gadgets.LeftLevelMeter->setGeometry(5, 59, 15, 320);
        gadgets.RightLevelMeter = new LevelMeter(&window);
        gadgets.RightLevelMeter->setGeometry(25, 59, 15, 320);
    }
    GadgetSeams& seams = state.Seams;
    seams.PlaylistView = gadgets.PlaylistView;
    seams.ActivityText = new LabelLine(gadgets.ActivityText);
    seams.TimeText = new LabelLine(gadgets.TimeText);
    seams.PositionBar = new SliderPosition(gadgets.PositionBar);
    // The seams copy the pointers as they are now, so the meters have to be created before this
    // point.
    seams.LeftLevelMeter = gadgets.LeftLevelMeter;
    seams.RightLevelMeter = gadgets.RightLevelMeter;
    window.show();

    const auto slash = path.rfind('/');
    SongRecord& song = *state.Playlist.Add();
    // The folder keeps its trailing slash: "/music/a/b.ogg" splits into "/music/a/" and "b.ogg",
    // while a bare "b.ogg" gets an empty folder.
    song.FolderPath = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    song.FileName = slash == std::string::npos ? path : path.substr(slash + 1);
    song.Stream = BASS_StreamCreateFile(0, path.c_str(), 0, 0, BASS_SAMPLE_FX);
    if (song.Stream == 0) {
        std::fprintf(stderr, "cannot open %s: %d\n", path.c_str(), BASS_ErrorGetCode());
        return 1;
    }
    // Adding 0.5 before the cast rounds to the nearest second: 183.6 becomes 184 and 183.4 becomes
    // 183.
    song.LengthSeconds = static_cast<int32_t>(
        BASS_ChannelBytes2Seconds(song.Stream, BASS_ChannelGetLength(song.Stream, BASS_POS_BYTE)) +
        0.5);
    StartPlaylistSong(state, 0);

    // The same 10 ms timer event the main window posts.
    QTimer tick;
    // Qt's default coarse timer may drift by some 5% of the interval; the precise type aims at
    // millisecond accuracy, which keeps the tick rate, and so the CPU figure, steady.
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&state] {
        Event event;
        event.Kind = TimerEvent;
        event.Source = TickTimerId;
        state.Queue.Post(event);
    });
    tick.start(10);

    int meterChanges = 0;
    // Starts below zero so that a first level of 0 or more counts as a change.
    int lastLevel = -1;
    QTimer watch;
    // Compares samples rather than counting repaints: several moves within 100 ms count once at
    // most, and a level back at its old value counts as none. A 10 s run can therefore report
    // about 100 at best.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (gadgets.LeftLevelMeter == nullptr)
            return;
        const int level = gadgets.LeftLevelMeter->Value();
        if (level != lastLevel)
            ++meterChanges;
        lastLevel = level;
    });
    watch.start(100);
    // Ends the run through the player state, which the main loop works with, instead of quitting
    // the application object.
    QTimer::singleShot(seconds * 1000, [&state] { state.PlayerState = Quit; });

    RunMainLoop(state);

    std::printf("time text: %s\nposition bar: %d of %d\nmeter changes seen (10 per s): %d\n",
                gadgets.TimeText->text().toUtf8().constData(), gadgets.PositionBar->value(),
                gadgets.PositionBar->maximum(), meterChanges);
    BASS_Free();
    return 0;
}
