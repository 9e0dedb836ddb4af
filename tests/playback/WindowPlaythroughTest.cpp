// A playlist of three songs played to its end in the built main window, every
// step through the queue and the dispatcher, 10 ms of output per tick.
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>
#include <QSlider>

#include <set>

#include "app/Dispatcher.h"
#include "core/GadgetNumbers.h"
#include "engine/Engine.h"
#include "engine/ManualOutput.h"
#include "songs/AddSong.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TempFolder.h"
#include "ui/LevelMeter.h"
#include "ui/MainWindow.h"
#include "ui/SongListView.h"
#include "ui/WindowState.h"

namespace {

constexpr int OutputRate = 44100;

// Posts one event and then drains the queue, so whatever the handlers post in turn is also
// dispatched before this returns.
void Dispatch(WindowState& state, int kind, int source)
{
    Event event;
    event.Kind = kind;
    event.Source = source;
    state.Queue.Post(event);
    while (auto next = state.Queue.Take())
        DispatchEvent(state, *next);
}

TEST(WindowPlaythrough, ThreeSongsPlayToTheEndWithTheDisplayMoving)
{
    ScopedDataHome dataHome;
    TempFolder music;
    ASSERT_TRUE(EngineInitManual(OutputRate));
    RecordingDialogs dialogs;
    WindowState state;
    state.SetStartValues();
    state.Dialogs = &dialogs;
    // Declared after the state and the dialogs it works with, the window is destroyed before them.
    MainWindow window(state, QStringLiteral("Tornalux  - 1.0"));
    ASSERT_TRUE(window.BuildListViews());
    window.BuildGadgets();
    window.show();
    Gadgets& gadgets = state.Gadgets;
    ASSERT_NE(gadgets.PlaylistView, nullptr);
    ASSERT_NE(gadgets.TimeText, nullptr);
    ASSERT_NE(gadgets.PositionBar, nullptr);
    ASSERT_NE(gadgets.LeftLevelMeter, nullptr);
    ASSERT_NE(gadgets.RightLevelMeter, nullptr);

    // Quiet, middling and loud songs of 1.5 s: green, yellow and red at full volume.
    const int amplitudes[] = {8000, 20000, 30000};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "song" + std::to_string(i) + ".wav";
        WriteWavFile(music / name, OutputRate, 2, 1.5, nullptr, 440.0, amplitudes[i]);
        // With the last song selected and equal likes of 0, the songs keep the order in which they
        // are added, so list index, row and file number agree.
        state.Playlist.Select(state.Playlist.Size() - 1);
        // The null batch and the final false fit a playlist song, which is neither stored in the
        // database nor numbered in its row.
        AddSong(state, state.Playlist, music.Path(), name, "wav", *gadgets.PlaylistView, 0, nullptr,
                false);
    }
    ASSERT_EQ(state.Playlist.Size(), 3);
    ASSERT_EQ(gadgets.PlaylistView->Rows().RowCount(), 3);
    // The slider must move first: the event names the gadget but is given no value. Full volume
    // lets the meters show the amplitudes written above.
    gadgets.VolumeBar->setValue(100);
    Dispatch(state, GadgetEvent, VolumeBarId);
    ASSERT_EQ(state.Volume, 100);

    gadgets.PlaylistView->SelectRow(0);
    Dispatch(state, GadgetEvent, PlayButtonId);
    ASSERT_EQ(state.PlayerState, Playing);

    // Sets drop repeats, so 600 ticks shrink to the distinct values seen; the order in which they
    // appeared is not checked.
    std::set<QString> timeTexts;
    std::set<int> positions;
    std::set<int> leftLevels, rightLevels;
    std::set<QRgb> colours;
    std::set<int32_t> playedIndexes;
    for (int tick = 0; tick < 600; ++tick) {  // 6 s of output for 4.5 s of songs
        // 44100 / 100 is 441 frames, so a song of 1.5 s lasts about 150 ticks. Rendering comes
        // before the tick so that the display reads the new position, and the tick after a song's
        // end starts the next one.
        EngineRenderManual(OutputRate / 100);
        Dispatch(state, TimerEvent, TickTimerId);
        timeTexts.insert(gadgets.TimeText->text());
        positions.insert(gadgets.PositionBar->value());
        leftLevels.insert(gadgets.LeftLevelMeter->Value());
        rightLevels.insert(gadgets.RightLevelMeter->Value());
        colours.insert(gadgets.LeftLevelMeter->BarColor().rgb());
        playedIndexes.insert(state.PlayingIndex);
    }

    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(playedIndexes, (std::set<int32_t>{0, 1, 2}));
    EXPECT_EQ(state.PlayerState, Playing);
    EXPECT_EQ(state.PlayingIndex, 2);
    EXPECT_TRUE(gadgets.PlaylistView->IsRowSelected(2));
    EXPECT_FALSE(gadgets.PlaylistView->IsRowSelected(0));
    EXPECT_EQ(gadgets.ActivityText->text(), QStringLiteral("Song: song2.wav"));
    // The length of 1.5 s rounds to the even 2, while positions above 0.5 s and below 1.5 s show
    // as 1.
    EXPECT_TRUE(timeTexts.count(QStringLiteral("PlayTime:0:0:1 | Total PlayTime:0:0:2")));
    EXPECT_TRUE(timeTexts.count(QStringLiteral("PlayTime:0:0:0 | Total PlayTime:0:0:2")));
    // Up to 0.5 s the bar stands at 0, since that half rounds to even, then at 1, and the end at
    // 1.5 s gives 2.
    EXPECT_EQ(positions, (std::set<int>{0, 1, 2}));
    // Three amplitudes give at least three different levels on each side.
    EXPECT_GE(leftLevels.size(), 3u);
    EXPECT_GE(rightLevels.size(), 3u);
    // Green reaches up to 15000, yellow up to 25000 and red lies above, so peaks near 8000, 20000
    // and 30000 fall into one band each.
    EXPECT_EQ(colours, (std::set<QRgb>{QColor(0, 255, 0).rgb(), QColor(255, 255, 0).rgb(),
                                       QColor(255, 0, 0).rgb()}));
    // The last song has ended and stays shown at its end.
    EXPECT_EQ(BASS_ChannelIsActive(state.Playlist.At(2)->Stream), BASS_ACTIVE_STOPPED);
    // Position and length are both 1.5 s at the end and round to the same 2.
    EXPECT_EQ(gadgets.PositionBar->value(), gadgets.PositionBar->maximum());
    BASS_Free();
}

}  // namespace
