// Song ends seen by the tick, the order of the playlist, and the random pick.
#include <atomic>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/ManualOutput.h"
#include "playback/NextSong.h"
#include "playback/PlaybackControl.h"
#include "tests/playback/PlayerFixture.h"

namespace {

class NextSong : public PlayerFixture {};

// Seeds the generator so that its next pick out of two songs is the second.
void NextPickIsTheSecondSong(GlobalState& state)
{
    for (unsigned seed = 1;; ++seed) {
        std::mt19937 probe(seed);
        if (std::uniform_int_distribution<int32_t>(0, 1)(probe) == 1) {
            state.Random.seed(seed);
            return;
        }
    }
}

TEST_F(NextSong, TheNextSongStartsAtTheTickAfterTheEndWithItsRowSelected)
{
    AddSong("a.wav", 0.5);
    AddSong("b.wav", 0.5);
    AddSong("c.wav", 0.5);
    StartPlaylistSong(state, 0);
    playlistView->SelectRow(2);  // another row is selected when the song ends

    Tick();
    Render(0.3);
    Tick();
    EXPECT_EQ(state.PlayingIndex, 0);  // still playing

    Render(0.4);
    ASSERT_EQ(Activity(0), BASS_ACTIVE_STOPPED);
    Tick();
    EXPECT_EQ(state.PlayerState, Playing);
    EXPECT_EQ(state.PlayingIndex, 1);
    EXPECT_EQ(state.Playlist.Index(), 1);
    EXPECT_TRUE(Running(1));
    EXPECT_TRUE(playlistView->IsRowSelected(1));
    EXPECT_FALSE(playlistView->IsRowSelected(2));
    // The song it started is shown by the same tick.
    EXPECT_EQ(ActivityText(), QStringLiteral("Song: b.wav"));
    EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(NextSong, TheNextRowIsScrolledToTheTop)
{
    for (int i = 0; i < 30; ++i)
        AddSong("song" + std::to_string(i) + ".wav", 0.1);
    playlistView->setGeometry(0, 0, 200, 120);  // a few rows visible
    window.show();
    StartPlaylistSong(state, 8);
    Render(0.2);
    ASSERT_EQ(playlistView->TopVisibleRow(), 0);
    Tick();
    ASSERT_EQ(state.PlayingIndex, 9);
    EXPECT_EQ(playlistView->TopVisibleRow(), 9);  // first, and shown in full
    EXPECT_TRUE(playlistView->IsRowSelected(9));
}

TEST_F(NextSong, AfterTheLastSongNothingRestartsAndItStaysShown)
{
    AddSong("a.wav", 0.5);
    AddSong("b.wav", 1.0);
    StartPlaylistSong(state, 1);
    Render(1.2);
    for (int tick = 0; tick < 5; ++tick)
        Tick();
    EXPECT_EQ(state.PlayerState, Playing);
    EXPECT_EQ(state.PlayingIndex, 1);
    EXPECT_EQ(state.Playlist.Index(), 1);
    EXPECT_EQ(Activity(0), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(Activity(1), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(ActivityText(), QStringLiteral("Song: b.wav"));
    EXPECT_EQ(TimeText(), QStringLiteral("PlayTime:0:0:1 | Total PlayTime:0:0:1"));
    EXPECT_EQ(positionBar->maximum(), 1);
    EXPECT_EQ(positionBar->value(), 1);
}

TEST_F(NextSong, UnplayableSongsAreReportedAndSkippedOnePerTick)
{
    AddSong("a.wav", 0.5);
    AddUnplayableSong("b.wav");
    AddUnplayableSong("c.wav");
    AddSong("d.wav", 1.0);
    StartPlaylistSong(state, 0);
    Render(0.7);

    Tick();
    EXPECT_EQ(state.PlayingIndex, 1);
    EXPECT_EQ(dialogs.Messages.size(), 3u);
    Tick();
    EXPECT_EQ(state.PlayingIndex, 2);
    EXPECT_EQ(dialogs.Messages.size(), 6u);
    Tick();
    EXPECT_EQ(state.PlayingIndex, 3);
    EXPECT_EQ(dialogs.Messages.size(), 6u);
    EXPECT_TRUE(Running(3));
    EXPECT_TRUE(playlistView->IsRowSelected(3));
    for (const QString& text : dialogs.Texts())
        EXPECT_EQ(text, QStringLiteral("Error: invalid handle"));
}

// While a song sounds the timer rests and the engine's sends bring the
// ticks. Output time passes in steps of 10 ms; after each step a tick comes
// only as the window's tick sources would give it. Every end is still
// found: the first song's last frame goes out exactly at the end of a step
// (it ends in the next, which sends nothing of it), an unplayable song is
// passed over by the timer, and after the last song everything rests.
TEST_F(NextSong, TicksBroughtByTheSoundFindEveryEnd)
{
    EngineTakeSound();
    AddSong("a.wav", 0.2);  // 8820 frames: twenty steps of 441
    AddUnplayableSong("b.wav");
    AddSong("c.wav", 0.25);
    StartPlaylistSong(state, 0);
    Tick();
    EXPECT_EQ(state.Tick.Source(), TickSource::Sound);

    std::map<TickSource, int> ticks;
    std::vector<int32_t> played;
    for (int step = 0; step < 100; ++step) {
        EngineRenderManual(441);
        const bool brought = EngineTakeSound();
        const TickSource source = state.Tick.Source();
        if (source == TickSource::Timer || (source == TickSource::Sound && brought)) {
            ++ticks[source];
            Tick();
            if (played.empty() || played.back() != state.PlayingIndex)
                played.push_back(state.PlayingIndex);
        }
    }

    EXPECT_EQ(played, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(dialogs.Messages.size(), 3u);  // b's start, reported once
    EXPECT_GT(ticks[TickSource::Sound], 40);
    EXPECT_EQ(ticks[TickSource::Timer], 1);  // the one that passed b over
    EXPECT_EQ(state.Tick.Source(), TickSource::NextEvent);
    EXPECT_EQ(state.PlayerState, Playing);
    EXPECT_EQ(ActivityText(), QStringLiteral("Song: c.wav"));
    EXPECT_EQ(TimeText(), QStringLiteral("PlayTime:0:0:0 | Total PlayTime:0:0:0"));
    EXPECT_EQ(Position(2), BASS_ChannelGetLength(Song(2).Stream, BASS_POS_BYTE));
}

TEST_F(NextSong, NoEndCheckUnlessPlaying)
{
    AddSong("a.wav", 0.5);
    AddSong("b.wav", 0.5);
    StartPlaylistSong(state, 0);
    Render(0.7);
    for (int value : {Stopped, Paused, NoSongLoaded}) {
        state.PlayerState = value;
        CheckSongEnd(state, state.Playlist);
        EXPECT_EQ(state.PlayingIndex, 0) << value;
    }
    state.PlayerState = Playing;
    state.PlayingIndex = -1;
    CheckSongEnd(state, state.Playlist);
    EXPECT_EQ(state.Playlist.Index(), 0);
    EXPECT_EQ(Activity(1), BASS_ACTIVE_STOPPED);
}

TEST_F(NextSong, RandomOnAnEmptyPlaylistOnlyTellsSo)
{
    state.PlayerState = Stopped;
    PlayRandomSong(state);
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0].Title, QStringLiteral("Tornalux  - 1.0"));
    EXPECT_EQ(dialogs.Messages[0].Text, QStringLiteral("No Song in List"));
    EXPECT_EQ(state.PlayerState, Stopped);
}

TEST_F(NextSong, RandomOnOneSongRestartsIt)
{
    AddSong("a.wav", 2.0);
    StartPlaylistSong(state, 0);
    Render(1.0);
    PlayRandomSong(state);
    EXPECT_EQ(state.PlayingIndex, 0);
    EXPECT_EQ(state.PlayerState, Playing);
    EXPECT_EQ(Position(0), 0u);
    EXPECT_TRUE(Running(0));
}

TEST_F(NextSong, RandomLeavesAPausedSongPausedAndTheSelectionAlone)
{
    AddSong("a.wav", 2.0);
    AddSong("b.wav", 2.0);
    NextPickIsTheSecondSong(state);
    StartPlaylistSong(state, 0);
    Render(0.5);
    PauseOrResume(state, Song(0));
    playlistView->SelectRow(0);

    PlayRandomSong(state);
    EXPECT_EQ(state.PlayingIndex, 1);
    EXPECT_EQ(state.PlayerState, Playing);
    EXPECT_EQ(Activity(0), BASS_ACTIVE_PAUSED);
    EXPECT_TRUE(Running(1));
    EXPECT_TRUE(playlistView->IsRowSelected(0));
}

TEST_F(NextSong, RandomStopsAPlayingSongFirst)
{
    AddSong("a.wav", 2.0);
    AddSong("b.wav", 2.0);
    NextPickIsTheSecondSong(state);
    StartPlaylistSong(state, 0);
    Render(0.5);
    PlayRandomSong(state);
    EXPECT_EQ(state.PlayingIndex, 1);
    EXPECT_EQ(Activity(0), BASS_ACTIVE_STOPPED);
    EXPECT_TRUE(Running(1));
}

}  // namespace
