// The tick rests while the display stands still (nothing plays, or the last
// song has ended) and wakes with the next event; while a song sounds, its
// timer rests too and the engine's sends bring the ticks. Resting must
// change nothing a user can see: the road of the end-to-end test, with idle
// stretches and commands given from every idle state, is driven twice
// through the built window, once with a tick every 50 ms of audio and once
// with a tick only when the tick switch's source gives one, and what the
// window shows is compared after every step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <QSlider>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Dispatcher.h"
#include "core/ProductNames.h"
#include "engine/Engine.h"
#include "engine/ManualOutput.h"
#include "playback/PlaybackControl.h"
#include "store/LoadLibrary.h"
#include "store/MusicTable.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/RealWindow.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAlbum.h"
#include "tests/support/UserEvents.h"
#include "ui/LevelMeter.h"
#include "ui/MainWindow.h"
#include "ui/SongListView.h"
#include "ui/WindowState.h"

namespace {

constexpr int OutputRate = 44100;

// One screenful: the gadgets' texts and values in words (for a readable
// failure) and a digest of the window's pixels (for everything else).
struct Shown {
    std::string Words;
    QByteArray Pixels;
};

std::string Describe(const WindowState& state, const RecordingDialogs& dialogs)
{
    const Gadgets& g = state.Gadgets;
    std::string words = "activity=" + g.ActivityText->text().toStdString() +
                        " time=" + g.TimeText->text().toStdString() +
                        " position=" + std::to_string(g.PositionBar->value()) + "/" +
                        std::to_string(g.PositionBar->maximum()) +
                        " meters=" + std::to_string(g.LeftLevelMeter->Value()) + "," +
                        std::to_string(g.RightLevelMeter->Value()) + " " +
                        g.LeftLevelMeter->BarColor().name().toStdString() + "," +
                        g.RightLevelMeter->BarColor().name().toStdString();
    for (QLabel* field : g.StatusFields)
        words += " [" + field->text().toStdString() + "]";
    for (const SongListView* view : {g.LibraryView, g.PlaylistView}) {
        words += " rows=" + std::to_string(view->Rows().RowCount()) +
                 " selected=" + std::to_string(view->SelectedRowIndex());
        for (int row = 0; row < view->Rows().RowCount(); ++row)
            words += " |" + view->Rows().RowText(row).replace('\n', '/').toStdString();
    }
    words += " boxes=" + std::to_string(dialogs.Messages.size());
    if (!dialogs.Messages.empty())
        words += " last box=" + dialogs.Messages.back().Text.toStdString();
    return words;
}

// One run of the program over the road; `resting` decides whether a tick
// reaches the dispatcher while the tick switch rests.
class Road {
public:
    Road(const std::string& music, bool resting) : music_(music), resting_(resting)
    {
        state.Dialogs = &dialogs;
        state.SetStartValues();
        state.Random.seed(11);
        window = OpenRealWindow(state);
        EngineTakeSound();
    }

    void Drive()
    {
        SongListView* library = state.Gadgets.LibraryView;
        SongListView* playlist = state.Gadgets.PlaylistView;

        Idle(0.3);  // no song loaded
        Gadget(PlayButtonId);
        Gadget(RandomButtonId);
        Idle(0.2);
        DropFiles(music_ + "Album");
        Idle(0.2);
        // The second playlist song cannot be played: its file is gone.
        std::filesystem::remove(music_ + "Album/untagged.wav");
        for (int row = 0; row < 3; ++row)
            DoubleClick(library, row);
        Idle(0.2);

        playlist->SelectRow(0);
        Gadget(PlayButtonId);
        Play(0.6);
        Gadget(PauseButtonId);
        Idle(0.4);  // paused
        MoveBar(state.Gadgets.VolumeBar, VolumeBarId, 30);
        Idle(0.2);
        MoveBar(state.Gadgets.PanBar, PanBarId, 70);
        Idle(0.2);
        Gadget(ForwardButtonId);  // moves a paused song
        Idle(0.2);
        Gadget(PauseButtonId);
        Play(0.4);
        Seek(1);
        Play(0.3);
        Gadget(BackButtonId);
        Play(5.5);             // the second song is reported and passed over; the third ends
        Idle(0.5);             // the last song has ended: playing, nothing sounds
        Gadget(BackButtonId);  // the ended song's position moves back
        Idle(0.3);
        Seek(0);
        Idle(0.3);
        Gadget(PauseButtonId);  // an ended song neither pauses nor goes on
        Idle(0.2);
        Gadget(ForwardButtonId);
        Idle(0.2);
        Gadget(RandomButtonId);
        Play(0.5);

        Gadget(StopButtonId);
        Idle(0.4);  // stopped
        Gadget(PauseButtonId);
        Idle(0.2);
        MoveBar(state.Gadgets.VolumeBar, VolumeBarId, 80);
        Idle(0.2);
        DoubleClick(playlist, 1);  // starts the second song
        Play(0.4);
        Gadget(PlayButtonId);  // play while playing stops
        Idle(0.3);
        DoubleClick(playlist, 2);
        Play(0.3);
        DoubleClick(library, 3);  // a library double-click while playing
        Play(0.3);

        // Removing the playing row: no song loaded.
        playlist->setFocus();
        playlist->SelectRow(state.PlayingIndex < 0 ? 0 : state.PlayingIndex);
        Menu(DeleteKeyId);
        Idle(0.3);
        library->setFocus();
        library->SelectRow(1);
        Gadget(LikeButton2Id);
        Idle(0.2);
        Menu(ShiftOneId + 2);
        Idle(0.2);
        Menu(DeleteKeyId);
        Idle(0.2);
        dialogs.Answers = {"track"};
        Gadget(SearchButtonId);
        Idle(0.2);
        Gadget(SongInfoButtonId);
        Idle(0.2);
        DragRowToPlaylist(library, 0);
        Idle(0.2);
        playlist->SelectRow(0);
        Gadget(PlayButtonId);
        Play(0.4);
        Menu(ExtendedViewItemId);  // stops the song
        Idle(0.3);
        DoubleClick(library, 0);
        DoubleClick(playlist, 0);
        Play(0.4);
        Menu(ResetDbItemId);
        Idle(0.3);
        Menu(AboutItemId);
        Idle(0.2);
        Menu(EscapeKeyId);
    }

    std::vector<Shown> Screens;
    std::map<int, int> SkippedTicks;  // by PlayerState: ticks the timer did not give
    int SoundTicks = 0;               // ticks the engine's sends gave while the timer rested
    RecordingDialogs dialogs;
    WindowState state;
    std::unique_ptr<MainWindow> window;

private:
    void Send(Event event)
    {
        state.Queue.Post(event);
        while (auto next = state.Queue.Take())
            DispatchEvent(state, *next);
    }
    // After each event and each tick: what the window shows now.
    void Look()
    {
        // Rows appended in a burst come into a view in timed batches: wait
        // until all have, so that only the tick decides what differs.
        for (SongListView* view : {state.Gadgets.LibraryView, state.Gadgets.PlaylistView})
            while (view->model()->rowCount() < view->Rows().RowCount())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        QApplication::processEvents();  // layouts and repaints, no events of ours
        while (state.Queue.Take()) {
        }
        // Only the colour bytes of each line: the unused byte of a 32-bit
        // pixel and the padding at a line's end hold whatever was there.
        const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB888);
        QCryptographicHash pixels(QCryptographicHash::Sha1);
        for (int y = 0; y < image.height(); ++y)
            pixels.addData(QByteArrayView(image.constScanLine(y), qsizetype{image.width()} * 3));
        Screens.push_back({Describe(state, dialogs), pixels.result()});
    }
    void Step(Event event)
    {
        Send(event);
        Look();
    }
    void Gadget(int number, int type = 0) { Step(GadgetEventOf(number, type)); }
    void Menu(int number) { Step(MenuEventOf(number)); }
    void DropFiles(const std::string& path) { Step(FileDropEvent(path)); }
    void DragRowToPlaylist(SongListView* library, int row)
    {
        library->SelectRow(row);
        Gadget(LibraryViewId, DragStart);
        Step(RowsDropEvent(std::to_string(row)));
    }
    void DoubleClick(SongListView* view, int row)
    {
        view->setFocus();
        view->SelectRow(row);
        Gadget(view == state.Gadgets.LibraryView ? LibraryViewId : PlaylistViewId, LeftDoubleClick);
    }
    void MoveBar(QScrollBar* bar, int number, int value)
    {
        bar->setValue(value);
        Gadget(number);
    }
    void Seek(int seconds)
    {
        state.Gadgets.PositionBar->setValue(seconds);
        Gadget(PositionBarId);
    }
    // A tick as the window's sources give it: always without resting; with
    // resting while the timer runs, or after the engine sent sound while
    // the switch waits for it.
    void Tick()
    {
        const bool sounded = EngineTakeSound();
        if (!resting_ || state.Tick.Running()) {
            Send(TickEvent());
        } else if (sounded && state.Tick.Source() == TickSource::Sound) {
            ++SoundTicks;
            Send(TickEvent());
        } else {
            ++SkippedTicks[state.PlayerState];
        }
        Look();
    }
    // Output time passes in steps of 50 ms, a tick after each.
    void Play(double seconds)
    {
        const int steps = static_cast<int>(std::ceil(seconds / 0.05));
        for (int i = 0; i < steps; ++i) {
            EngineRenderManual(OutputRate / 20);
            Tick();
        }
    }
    void Idle(double seconds) { Play(seconds); }

    std::string music_;
    bool resting_;
};

class TickRest : public ::testing::Test {
protected:
    // The road from a fresh engine, library and music folder.
    static std::vector<Shown> Run(bool resting, std::map<int, int>& skipped, int& soundTicks)
    {
        TempFolder music;
        // Loudness differs by song, so the meters show which one plays.
        WriteTestAlbum(music.Path(), {.LoudnessBySong = true});
        ScopedDataHome dataHome;
        EXPECT_TRUE(EngineInitManual(OutputRate));
        std::vector<Shown> screens;
        {
            Road road(music.Path(), resting);
            road.Drive();
            screens = std::move(road.Screens);
            skipped = road.SkippedTicks;
            soundTicks = road.SoundTicks;
        }
        BASS_Free();
        return screens;
    }
};

}  // namespace

TEST_F(TickRest, TheWindowShowsTheSameWithAndWithoutResting)
{
    std::map<int, int> neverSkipped, skipped;
    int neverBySound = 0, bySound = 0;
    const std::vector<Shown> always = Run(false, neverSkipped, neverBySound);
    const std::vector<Shown> resting = Run(true, skipped, bySound);
    EXPECT_TRUE(neverSkipped.empty());
    EXPECT_EQ(neverBySound, 0);
    // Most ticks while playing came from the sound, not from the timer.
    EXPECT_GT(bySound, 100);
    // Each idle state let the tick rest, the ended last song included.
    for (int state : {NoSongLoaded, Stopped, Paused, Playing})
        EXPECT_GT(skipped[state], 3) << "PlayerState " << state;
    ASSERT_EQ(always.size(), resting.size());
    for (std::size_t i = 0; i < always.size(); ++i) {
        ASSERT_EQ(always[i].Words, resting[i].Words) << "step " << i;
        ASSERT_EQ(always[i].Pixels, resting[i].Pixels) << "step " << i << ": " << always[i].Words;
    }
}

// The window's real 10 ms timer follows the switch: it stops once the tick
// rests, gives no tick events while nothing happens, and starts again with
// the next event.
TEST_F(TickRest, TheWindowTimerStopsWhileRestingAndStartsWithTheNextEvent)
{
    ScopedDataHome dataHome;
    ASSERT_TRUE(EngineInitManual(OutputRate));
    RecordingDialogs dialogs;
    WindowState state;
    state.Dialogs = &dialogs;
    state.SetStartValues();
    {
        MainWindow window(state, QString::fromStdString(WindowTitle()));
        window.BuildListViews();
        window.BuildGadgets();
        window.show();
        window.StartTickTimer();
        ASSERT_TRUE(window.TickTimerRuns());

        // Runs the main loop's steps for `ms` (or until the first tick when
        // `untilTick`) and counts the ticks dispatched.
        auto loop = [&](int ms, bool untilTick) {
            int ticks = 0;
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < ms && !(untilTick && ticks > 0)) {
                QApplication::processEvents(QEventLoop::AllEvents, 5);
                while (auto event = state.Queue.Take()) {
                    ticks += event->Kind == TimerEvent && event->Source == TickTimerId;
                    DispatchEvent(state, *event);
                }
            }
            return ticks;
        };
        EXPECT_EQ(loop(10000, true), 1);  // the first tick shows "no song" and rests
        EXPECT_EQ(state.Gadgets.ActivityText->text(), "Song: No Information");
        EXPECT_FALSE(window.TickTimerRuns());
        EXPECT_EQ(loop(300, false), 0);

        Event volume;
        volume.Kind = GadgetEvent;
        volume.Source = VolumeBarId;
        DispatchEvent(state, volume);
        EXPECT_TRUE(window.TickTimerRuns());
        EXPECT_EQ(loop(10000, true), 1);
        EXPECT_FALSE(window.TickTimerRuns());  // and rests again

        // While a song sounds the timer rests as well, and each batch of
        // frames the engine sends brings one tick, also when the main loop
        // was waiting.
        TempFolder music;
        WriteWavFile(music.Path() + "a.wav", OutputRate, 2, 2.0);
        SongRecord& song = *state.Playlist.Add();
        song.FileName = "a.wav";
        song.FolderPath = music.Path();
        song.LengthSeconds = 2;
        song.Stream = BASS_StreamCreateFile(0, song.FullPath().c_str(), 0, 0, 0);
        ASSERT_NE(song.Stream, 0u);
        StartPlaylistSong(state, 0);
        DispatchEvent(state, volume);
        EXPECT_EQ(loop(10000, true), 1);
        EXPECT_EQ(state.Tick.Source(), TickSource::Sound);
        EXPECT_FALSE(window.TickTimerRuns());
        EXPECT_EQ(loop(300, false), 0);
        for (int batch = 0; batch < 3; ++batch) {
            EngineRenderManual(2048);
            EXPECT_EQ(loop(10000, true), 1);
        }
        EngineRenderManual(2048);
        EngineRenderManual(2048);  // one tick for both: it had not looked yet
        EXPECT_EQ(loop(300, false), 1);
        EXPECT_EQ(state.Gadgets.ActivityText->text(), "Song: a.wav");
        EXPECT_EQ(state.Gadgets.TimeText->text(), "PlayTime:0:0:0 | Total PlayTime:0:0:2");
        EXPECT_EQ(state.Gadgets.PositionBar->value(), 0);
        EngineRenderManual(OutputRate);
        EXPECT_EQ(loop(10000, true), 1);
        EXPECT_EQ(state.Gadgets.PositionBar->value(), 1);
        EXPECT_FALSE(window.TickTimerRuns());
        StopPlaylistSong(state);
    }
    EXPECT_FALSE(state.Tick.Running());
    state.Tick.Wake();  // the window is gone: nothing left to start
    BASS_Free();
}
