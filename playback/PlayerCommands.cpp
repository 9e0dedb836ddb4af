#include "playback/PlayerCommands.h"

#include "core/Event.h"
#include "core/GadgetNumbers.h"
#include "core/GlobalState.h"

namespace {

Event ButtonEvent(int number)
{
    Event event;
    event.Kind = GadgetEvent;
    event.Source = number;
    return event;
}

}  // namespace

std::optional<Event> PlayerCommandEvent(const GlobalState& state, PlayerCommand command)
{
    const bool playing = state.PlayerState == Playing;
    const bool paused = state.PlayerState == Paused;
    switch (command) {
    case PlayerCommand::Play:
        // PlayButton while playing would stop the song.
        if (playing)
            return std::nullopt;
        return ButtonEvent(paused ? PauseButtonId : PlayButtonId);
    case PlayerCommand::Pause:
        // PauseButton while paused would go on.
        if (paused)
            return std::nullopt;
        return ButtonEvent(PauseButtonId);
    case PlayerCommand::PlayPause:
        return ButtonEvent(playing || paused ? PauseButtonId : PlayButtonId);
    case PlayerCommand::Stop:
        return ButtonEvent(StopButtonId);
    case PlayerCommand::Next:
        return ButtonEvent(NextSongCommandId);
    }
    return std::nullopt;
}

void PostPlayerCommand(GlobalState& state, PlayerCommand command)
{
    if (auto event = PlayerCommandEvent(state, command))
        state.Queue.Post(*event);
}
