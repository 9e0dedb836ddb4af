// Which button's event each of the desktop's player commands stands for, in
// every player state.
#include <gtest/gtest.h>

#include "core/GadgetNumbers.h"
#include "core/GlobalState.h"
#include "playback/PlayerCommands.h"

TEST(PlayerCommandsTest, EachCommandIsTheEventOfItsButtonInEveryState)
{
    constexpr int None = 0;
    struct Case {
        int32_t playerState;
        PlayerCommand command;
        int button;
    };
    const Case cases[] = {
        {Playing, PlayerCommand::Play, None},  // PlayButton would stop the song
        {Paused, PlayerCommand::Play, PauseButtonId},
        {Stopped, PlayerCommand::Play, PlayButtonId},
        {NoSongLoaded, PlayerCommand::Play, PlayButtonId},
        {Playing, PlayerCommand::Pause, PauseButtonId},
        {Paused, PlayerCommand::Pause, None},  // PauseButton would go on
        {Stopped, PlayerCommand::Pause, PauseButtonId},
        {NoSongLoaded, PlayerCommand::Pause, PauseButtonId},
        {Playing, PlayerCommand::PlayPause, PauseButtonId},
        {Paused, PlayerCommand::PlayPause, PauseButtonId},
        {Stopped, PlayerCommand::PlayPause, PlayButtonId},
        {NoSongLoaded, PlayerCommand::PlayPause, PlayButtonId},
        {Playing, PlayerCommand::Stop, StopButtonId},
        {NoSongLoaded, PlayerCommand::Stop, StopButtonId},
        {Paused, PlayerCommand::Next, NextSongCommandId},
        {NoSongLoaded, PlayerCommand::Next, NextSongCommandId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.playerState) + " " +
                     std::to_string(static_cast<int>(c.command)));
        GlobalState state;
        state.SetStartValues();
        state.PlayerState = c.playerState;
        const std::optional<Event> event = PlayerCommandEvent(state, c.command);
        PostPlayerCommand(state, c.command);
        if (c.button == None) {
            EXPECT_FALSE(event.has_value());
            EXPECT_TRUE(state.Queue.Empty());
            continue;
        }
        ASSERT_TRUE(event.has_value());
        EXPECT_EQ(event->Kind, GadgetEvent);
        EXPECT_EQ(event->Source, c.button);
        EXPECT_EQ(event->Type, 0);
        ASSERT_EQ(state.Queue.Size(), 1u);
        EXPECT_EQ(state.Queue.Take()->Source, c.button);
    }
}
