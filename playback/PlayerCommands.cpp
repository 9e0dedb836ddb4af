/*
 * Packs player commands into queue events and carries them out against the present state. Posting
 * only queues; RunPlayerCommand later picks the handler, and each handler tests the state itself,
 * so a command that has become pointless by then changes nothing.
 */
#include "playback/PlayerCommands.h"

#include "core/Event.h"
#include "core/GlobalState.h"
#include "playback/NextSong.h"
#include "playback/PlaybackControl.h"

namespace {

void Pause(GlobalState& state)
{
    if (!CanPause(state))
        return;
    // As PauseButton: the state says paused even when the stream had ended.
    state.PlayerState = Paused;
    PauseOrResume(state, *PlayingSong(state));
}

void Play(GlobalState& state, int32_t selectedRow)
{
    if (!CanPlay(state) || CanPause(state))
        return;
    if (SongRecord* paused = state.PlayerState == Paused ? PlayingSong(state) : nullptr) {
        PauseOrResume(state, *paused);
        // PauseOrResume sets Playing only when it got the stream going; for an ended stream the
        // state is still Paused here.
        if (state.PlayerState == Playing)
            return;
        // It had ended before the pause: nothing to go on with.
        StopSong(state, *paused);
    }
    // With five songs, row 4 is taken as it is, while -1 or 7 starts row 0, which exists because
    // CanPlay found a song.
    const bool rowExists = selectedRow >= 0 && selectedRow < state.Playlist.Size();
    StartPlaylistSong(state, rowExists ? selectedRow : 0);
}

void Stop(GlobalState& state)
{
    if (state.PlayingIndex != -1)
        StopPlayingSong(state);
}

}  // namespace

Event PlayerCommandEvent(PlayerCommand command)
{
    Event event;
    event.Kind = PlayerCommandEventKind;
    event.Source = static_cast<int>(command);
    return event;
}

void PostPlayerCommand(GlobalState& state, PlayerCommand command)
{
    state.Queue.Post(PlayerCommandEvent(command));
}

bool CanPlay(const GlobalState& state)
{
    return state.Playlist.Size() > 0;
}

bool CanPause(const GlobalState& state)
{
    // Both are tested because StopSong resets PlayingIndex to -1 but leaves PlayerState alone.
    return state.PlayerState == Playing && state.PlayingIndex != -1 && state.Playlist.Index() != -1;
}

void RunPlayerCommand(GlobalState& state, PlayerCommand command, int32_t selectedRow)
{
    switch (command) {
    case PlayerCommand::Play:
        Play(state, selectedRow);
        break;
    case PlayerCommand::Pause:
        Pause(state);
        break;
    case PlayerCommand::PlayPause:
        if (CanPause(state))
            Pause(state);
        else
            Play(state, selectedRow);
        break;
    case PlayerCommand::Stop:
        Stop(state);
        break;
    case PlayerCommand::Next:
        SkipToNextSong(state);
        break;
    }
}
