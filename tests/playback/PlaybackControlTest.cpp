// Start, pause, stop, seek, volume and pan against the engine in simulated time.
#include <cmath>

#include "playback/PlaybackControl.h"
#include "tests/playback/PlayerFixture.h"
#include "tests/support/HeldOpen.h"

namespace {

// Stream positions are counted in bytes, so times are turned into bytes with this: 44100 frames of
// 4 bytes make 176400 bytes a second.
constexpr QWORD BytesPerSecond = 44100 * 4;  // 16-bit stereo at 44100 Hz

class PlaybackControl : public PlayerFixture {};

TEST_F(PlaybackControl, StartPlaysFromTheBeginningAndSetsTheState)
{
    AddSong("a.wav", 2.0);
    AddSong("b.wav", 2.0);
    StartPlaylistSong(state, 1);
    EXPECT_EQ(state.PlayerState, Playing);
    EXPECT_EQ(state.PlayingIndex, 1);
    EXPECT_EQ(state.Playlist.Index(), 1);
    // The start uses up the pending mark, without which PlaySong leaves a song alone.
    EXPECT_EQ(Song(1).StartPending, 0);
    EXPECT_TRUE(Running(1));
    EXPECT_EQ(Activity(0), BASS_ACTIVE_STOPPED);

    // Starting it again, playing or paused, goes back to its beginning.
    Render(1.0);
    EXPECT_GT(Position(1), 0u);
    StartPlaylistSong(state, 1);
    EXPECT_EQ(Position(1), 0u);
    Render(0.5);
    PauseOrResume(state, Song(1));
    StartPlaylistSong(state, 1);
    EXPECT_EQ(Position(1), 0u);
    EXPECT_TRUE(Running(1));
    EXPECT_TRUE(dialogs.Messages.empty());
}

// A song on a slow disk: its start returns while its file is still being
// opened, and the song started after it meanwhile (a double click on
// another row) is the one heard, alone.
TEST_F(PlaybackControl, AStartDoesNotWaitForTheFileAndTheLastStartWins)
{
    AddSong("slow.wav", 1.0, 44100, 2, 440.0, 30000);
    AddSong("next.wav", 1.0, 44100, 2, 440.0, 8000);
    {
        HeldOpen held(folder / "slow.wav");
        StartPlaylistSong(state, 0);
        ASSERT_TRUE(held.Reached());
        EXPECT_TRUE(Running(0));
        EXPECT_EQ(Position(0), 0u);
        Tick();
        EXPECT_EQ(ActivityText(), QStringLiteral("Song: slow.wav"));
        StopSong(state, Song(0));
        StartPlaylistSong(state, 1);
    }
    // Volume 0.5: the second song's 8000 give 4000; any of the first more.
    EXPECT_NEAR(PeakOf(0.5), 4000, 2);
    EXPECT_EQ(Activity(0), BASS_ACTIVE_STOPPED);
    EXPECT_TRUE(Running(1));
    EXPECT_EQ(state.PlayingIndex, 1);
    EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(PlaybackControl, StartPastTheEndChangesNothingButTheCursor)
{
    AddSong("a.wav", 1.0);
    state.PlayerState = Stopped;
    // With one song in the list only index 0 is valid. Both 1 and -1 leave the cursor on no song,
    // so Current gives null, while the player state and PlayingIndex stay as they were.
    StartPlaylistSong(state, 1);
    StartPlaylistSong(state, -1);
    EXPECT_EQ(state.PlayerState, Stopped);
    EXPECT_EQ(state.PlayingIndex, -1);
    EXPECT_EQ(state.Playlist.Current(), nullptr);
    EXPECT_EQ(Activity(0), BASS_ACTIVE_STOPPED);
}

TEST_F(PlaybackControl, PlaySongWithoutAPendingStartDoesNothing)
{
    AddSong("a.wav", 1.0);
    // Adding a song does not mark it for starting, so PlaySong finds nothing to do.
    PlaySong(state, Song(0));
    EXPECT_EQ(Activity(0), BASS_ACTIVE_STOPPED);
}

TEST_F(PlaybackControl, AnUnplayableSongGivesThreeBoxesAndStillCountsAsPlaying)
{
    AddUnplayableSong("gone.wav");
    StartPlaylistSong(state, 0);
    ASSERT_EQ(dialogs.Messages.size(), 3u);
    for (const auto& message : dialogs.Messages) {
        EXPECT_EQ(message.Title, QStringLiteral("Tornalux  - 1.0"));
        EXPECT_EQ(message.Text, QStringLiteral("Error: invalid handle"));
    }
    // The failed song has to count as playing, because CheckSongEnd moves on only in the Playing
    // state with a PlayingIndex in place; otherwise the playlist would stay stuck at this song.
    EXPECT_EQ(state.PlayerState, Playing);
    EXPECT_EQ(state.PlayingIndex, 0);
}

TEST_F(PlaybackControl, PausingTwiceResumesFromTheSamePlace)
{
    AddSong("a.wav", 3.0);
    StartPlaylistSong(state, 0);
    Render(1.0);
    // No Tick runs here to write the time, so a text is set by hand for the pause to clear.
    timeText->setText(QStringLiteral("PlayTime:0:0:1 | Total PlayTime:0:0:3"));

    PauseOrResume(state, Song(0));
    EXPECT_EQ(state.PlayerState, Paused);
    EXPECT_EQ(Activity(0), BASS_ACTIVE_PAUSED);
    EXPECT_EQ(TimeText(), QString());
    const QWORD pausedAt = Position(0);
    EXPECT_GT(pausedAt, 0u);
    Render(0.5);
    EXPECT_EQ(Position(0), pausedAt);

    PauseOrResume(state, Song(0));
    EXPECT_EQ(state.PlayerState, Playing);
    EXPECT_TRUE(Running(0));
    EXPECT_EQ(Position(0), pausedAt);
    Render(0.5);
    EXPECT_GT(Position(0), pausedAt);
}

// Pause pressed the moment a song starts pauses it; it does not take the
// fresh song for a stalled one and start it over.
TEST_F(PlaybackControl, PauseRightAfterTheStartHoldsTheBeginning)
{
    AddSong("a.wav", 2.0);
    StartPlaylistSong(state, 0);
    PauseOrResume(state, Song(0));
    EXPECT_EQ(state.PlayerState, Paused);
    EXPECT_EQ(Activity(0), BASS_ACTIVE_PAUSED);
    Render(0.5);
    EXPECT_EQ(Position(0), 0u);

    PauseOrResume(state, Song(0));
    EXPECT_EQ(state.PlayerState, Playing);
    Render(0.5);
    // Exactly half a second, 88200 bytes: the output time that passed during the pause adds
    // nothing, and nothing of the beginning is lost.
    EXPECT_EQ(Position(0), BytesPerSecond / 2);
}

TEST_F(PlaybackControl, PauseOnAStoppedOrEndedStreamChangesNothing)
{
    AddSong("a.wav", 0.5);
    state.PlayerState = Stopped;
    timeText->setText(QStringLiteral("kept"));
    // The stream was never started, so there is nothing to pause or resume, and both the state and
    // the time text must stay.
    PauseOrResume(state, Song(0));
    EXPECT_EQ(state.PlayerState, Stopped);
    EXPECT_EQ(TimeText(), QStringLiteral("kept"));

    StartPlaylistSong(state, 0);
    Render(1.0);
    ASSERT_EQ(Activity(0), BASS_ACTIVE_STOPPED);
    PauseOrResume(state, Song(0));
    // The stream has ended but no Tick has run to notice it, so the state still says Playing. The
    // button neither pauses the ended song nor starts it over.
    EXPECT_EQ(state.PlayerState, Playing);
    EXPECT_EQ(Activity(0), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(TimeText(), QStringLiteral("kept"));
}

TEST_F(PlaybackControl, StopEndsTheSongClearsTimeAndMetersOnly)
{
    AddSong("a.wav", 2.0);
    StartPlaylistSong(state, 0);
    Render(0.5);
    // Each display gets a value of its own first, so the checks below can tell what StopSong
    // clears from what it leaves.
    activityText->setText(QStringLiteral("Song: a.wav"));
    timeText->setText(QStringLiteral("PlayTime:0:0:0 | Total PlayTime:0:0:2"));
    positionBar->setValue(1);
    leftMeter->SetValue(12000);
    rightMeter->SetValue(13000);

    StopSong(state, Song(0));
    EXPECT_EQ(Activity(0), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(state.PlayingIndex, -1);
    EXPECT_EQ(state.PlayerState, Playing);  // the caller decides
    EXPECT_EQ(TimeText(), QString());
    EXPECT_EQ(leftMeter->Value(), 0);
    EXPECT_EQ(rightMeter->Value(), 0);
    EXPECT_EQ(ActivityText(), QStringLiteral("Song: a.wav"));
    EXPECT_EQ(positionBar->value(), 1);
}

TEST_F(PlaybackControl, StopWithNothingPlayingLeavesEverything)
{
    AddSong("a.wav", 2.0);
    StartPlaylistSong(state, 0);
    // StopSong goes by PlayingIndex and not by the stream: with -1 it leaves even a running stream
    // alone.
    state.PlayingIndex = -1;  // as after a stop by another command
    timeText->setText(QStringLiteral("kept"));
    leftMeter->SetValue(500);
    StopSong(state, Song(0));
    EXPECT_TRUE(Running(0));
    EXPECT_EQ(TimeText(), QStringLiteral("kept"));
    EXPECT_EQ(leftMeter->Value(), 500);
}

TEST_F(PlaybackControl, SeekStepsAreRefusedNearBothEnds)
{
    AddSong("a.wav", 5.0);  // 882000 bytes
    StartPlaylistSong(state, 0);
    Render(1.0);
    const QWORD nearStart = Position(0);
    ASSERT_EQ(nearStart, BytesPerSecond);

    // A step is 400000 bytes, and 176400 - 400000 is below zero. The step is refused as a whole,
    // not cut short at the beginning.
    SeekBack(Song(0));  // would go before the beginning
    EXPECT_EQ(Position(0), nearStart);
    // 176400 + 400000 = 576400 lies within the 882000 bytes, so this step is taken, and the step
    // back returns to the same byte.
    SeekForward(Song(0));
    EXPECT_EQ(Position(0), nearStart + 400000);
    SeekBack(Song(0));
    EXPECT_EQ(Position(0), nearStart);

    SeekToSecond(Song(0), 4.5);
    const QWORD nearEnd = Position(0);
    // 4.5 seconds are 793800 bytes. Multiplying by 9 before halving keeps this exact in whole
    // numbers, where 9 / 2 alone would give 4.
    EXPECT_EQ(nearEnd, BytesPerSecond * 9 / 2);
    SeekForward(Song(0));  // would go past the end
    // 793800 + 400000 = 1193800 is more than 882000, so the position stays and is not moved to the
    // end either.
    EXPECT_EQ(Position(0), nearEnd);
    // Still on; its decoder may not have refilled since the seek yet.
    const DWORD activity = Activity(0);
    EXPECT_TRUE(activity == BASS_ACTIVE_PLAYING || activity == BASS_ACTIVE_STALLED) << activity;
    EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(PlaybackControl, VolumeSetWhileNothingPlaysReachesTheEngineWithTheNextStart)
{
    // A constant signal, so the output peak is the amplitude times the volume.
    AddSong("a.wav", 2.0, 44100, 2, 0.0, 20000);
    state.Volume = 100;
    StartPlaylistSong(state, 0);
    const int fullPeak = PeakOf(0.2);
    ASSERT_GT(fullPeak, 15000);
    StopSong(state, Song(0));

    state.Volume = 25;
    ApplyVolume(state);  // nothing playing: no engine call
    StartPlaylistSong(state, 0);
    // A quarter of the volume gives a quarter of the peak, within a tenth of that: a full peak of
    // 20000 would allow 5000 give or take 500. The start itself has to pass the volume on for this
    // to hold.
    EXPECT_NEAR(PeakOf(0.2), fullPeak / 4, fullPeak / 40);

    // While it plays, a change reaches the engine at once.
    state.Volume = 50;
    ApplyVolume(state);
    EXPECT_NEAR(PeakOf(0.2), fullPeak / 2, fullPeak / 20);
    EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(PlaybackControl, PanMovesTheSoundToOneSide)
{
    AddSong("a.wav", 2.0, 44100, 2, 0.0, 20000);
    state.Volume = 100;
    state.Pan = -50;
    // The pan waits in the state, as the volume does, and takes effect with the start below.
    ApplyPan(state);  // nothing playing yet
    StartPlaylistSong(state, 0);
    Render(0.1);
    const DWORD level = BASS_ChannelGetLevel(Song(0).Stream);
    // BASS returns the left level in the low word and the right one in the high word. All bits set
    // means failure and has to be ruled out before the two words are compared.
    ASSERT_NE(level, 0xFFFFFFFFu);
    EXPECT_GT(level & 0xFFFF, level >> 16);  // left louder than right

    state.Pan = 50;
    ApplyPan(state);
    Render(0.1);
    const DWORD turned = BASS_ChannelGetLevel(Song(0).Stream);
    EXPECT_LT(turned & 0xFFFF, turned >> 16);
}

}  // namespace
