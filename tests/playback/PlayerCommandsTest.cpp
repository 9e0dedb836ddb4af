// The desktop's player commands: one event each, carried out as far as the
// state allows and never with a box.
#include <gtest/gtest.h>

#include "engine/ManualOutput.h"
#include "playback/PlaybackControl.h"
#include "playback/PlayerCommands.h"
#include "tests/playback/PlayerFixture.h"

namespace {

class PlayerCommands : public PlayerFixture {
protected:
    void AddTwoSongs()
    {
        AddSong("a.wav", 1.0);
        AddSong("b.wav", 1.0);
    }
    void Run(PlayerCommand command, int32_t selectedRow = -1)
    {
        RunPlayerCommand(state, command, selectedRow);
    }
};

TEST(PlayerCommandEvents, EachCommandIsOneEventCarryingIt)
{
    GlobalState state;
    state.SetStartValues();
    for (const PlayerCommand command :
         {PlayerCommand::Play, PlayerCommand::Pause, PlayerCommand::PlayPause, PlayerCommand::Stop,
          PlayerCommand::Next}) {
        PostPlayerCommand(state, command);
        ASSERT_EQ(state.Queue.Size(), 1u);
        const std::optional<Event> event = state.Queue.Take();
        EXPECT_EQ(event->Kind, PlayerCommandEventKind);
        EXPECT_EQ(static_cast<PlayerCommand>(event->Source), command);
    }
}

TEST_F(PlayerCommands, PlayStartsTheSelectedSongOrElseTheFirst)
{
    AddTwoSongs();
    Run(PlayerCommand::Play, 1);
    EXPECT_EQ(state.PlayerState, Playing);
    EXPECT_EQ(state.PlayingIndex, 1);
    EXPECT_TRUE(Running(1));

    Run(PlayerCommand::Stop);
    EXPECT_EQ(state.PlayerState, Stopped);
    EXPECT_EQ(state.PlayingIndex, -1);
    // No row selected, or a row the playlist no longer has: the first song.
    for (const int32_t row : {-1, 5}) {
        Run(PlayerCommand::PlayPause, row);
        EXPECT_EQ(state.PlayingIndex, 0);
        EXPECT_TRUE(Running(0));
        Run(PlayerCommand::Stop);
    }
    EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(PlayerCommands, PauseAndPlayGoOnFromThePausePoint)
{
    AddTwoSongs();
    Run(PlayerCommand::Play);
    Render(0.3);
    Run(PlayerCommand::Pause);
    EXPECT_EQ(state.PlayerState, Paused);
    EXPECT_EQ(Activity(0), BASS_ACTIVE_PAUSED);
    const QWORD pausedAt = Position(0);
    Run(PlayerCommand::Pause);  // already paused: stays so
    EXPECT_EQ(Activity(0), BASS_ACTIVE_PAUSED);

    // Another row selected meanwhile: Play still goes on with the paused song.
    Run(PlayerCommand::Play, 1);
    EXPECT_EQ(state.PlayerState, Playing);
    EXPECT_EQ(state.PlayingIndex, 0);
    EXPECT_TRUE(Running(0));
    EXPECT_EQ(Position(0), pausedAt);
    Run(PlayerCommand::Play, 1);  // already playing: nothing
    EXPECT_EQ(state.PlayingIndex, 0);
    EXPECT_EQ(Position(0), pausedAt);
    EXPECT_TRUE(dialogs.Messages.empty());
}

// The last song ended (the state stays playing on it), then was paused: Play
// has nothing to go on with and starts afresh instead of staying silent.
TEST_F(PlayerCommands, PlayAfterAnEndedSongWasPausedStartsAgain)
{
    AddSong("a.wav", 0.2);
    Run(PlayerCommand::Play);
    Render(0.4);
    ASSERT_EQ(Activity(0), BASS_ACTIVE_STOPPED);
    Run(PlayerCommand::PlayPause);
    ASSERT_EQ(state.PlayerState, Paused);
    Run(PlayerCommand::PlayPause);
    EXPECT_EQ(state.PlayerState, Playing);
    EXPECT_TRUE(Running(0));
    EXPECT_TRUE(dialogs.Messages.empty());
}

// Where a button would box, the command leaves everything as it was.
TEST_F(PlayerCommands, CommandsThatCannotActChangeNothing)
{
    for (const PlayerCommand command :
         {PlayerCommand::Play, PlayerCommand::Pause, PlayerCommand::PlayPause, PlayerCommand::Stop,
          PlayerCommand::Next}) {
        Run(command, 0);
        EXPECT_EQ(state.PlayerState, NoSongLoaded);
        EXPECT_EQ(state.PlayingIndex, -1);
    }
    EXPECT_FALSE(CanPlay(state));

    AddTwoSongs();
    EXPECT_TRUE(CanPlay(state));
    for (const PlayerCommand command :
         {PlayerCommand::Pause, PlayerCommand::Stop, PlayerCommand::Next}) {
        Run(command);
        EXPECT_EQ(state.PlayerState, NoSongLoaded);
        EXPECT_EQ(state.PlayingIndex, -1);
        EXPECT_FALSE(Running(0));
    }
    EXPECT_TRUE(dialogs.Messages.empty());
}

// After a library song was added while one played, the state still says
// playing with no song in play: nothing can be paused and Play starts one.
TEST_F(PlayerCommands, PlayingWithNoSongInPlayCanOnlyStart)
{
    AddTwoSongs();
    Run(PlayerCommand::Play);
    StopPlaylistSong(state);
    ASSERT_EQ(state.PlayerState, Playing);
    EXPECT_FALSE(CanPause(state));
    Run(PlayerCommand::Pause);
    EXPECT_EQ(state.PlayerState, Playing);
    EXPECT_EQ(state.PlayingIndex, -1);
    Run(PlayerCommand::PlayPause, 1);
    EXPECT_EQ(state.PlayingIndex, 1);
    EXPECT_TRUE(Running(1));
    EXPECT_TRUE(CanPause(state));
}

}  // namespace
