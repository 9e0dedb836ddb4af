// Going on with the next playlist song when the engine reports the current
// one inactive, and the random pick of the Random button.
#include "playback/NextSong.h"

#include <random>

#include <QString>

#include "core/GlobalState.h"
#include "engine/Engine.h"
#include "playback/NextSongAhead.h"
#include "playback/PlaybackControl.h"

void CheckSongEnd(GlobalState& state, SongList& playlist)
{
    if (state.PlayerState != Playing)
        return;
    if (playlist.Size() == 0 || state.PlayingIndex == -1)
        return;
    SongRecord* record = playlist.Current();
    if (record == nullptr)
        return;

    // A start asked for and not yet carried out is carried out now.
    PlaySong(state, *record);
    // An unplayable song (stream 0) is inactive at once, so it is passed over
    // at the next tick after its errors were shown.
    if (BASS_ChannelIsActive(record->Stream) == BASS_ACTIVE_STOPPED && record->StartPending == 0)
        PlayNextInOrder(state, playlist);
    else
        PrepareNextInOrder(playlist, *record);
}

void PlayNextInOrder(GlobalState& state, SongList& playlist)
{
    // After the last song nothing more starts: the state stays 3 on it.
    SongRecord* record = playlist.Next();
    if (record == nullptr)
        return;
    const int32_t index = playlist.Index();
    state.PlayingIndex = index;
    record->StartPending = 1;
    PlaySong(state, *record);
    if (SongRows* view = state.Seams.PlaylistView)
        view->ScrollRowToTopAndSelect(index);
    state.PlayerState = Playing;
}

bool HasNextSong(const GlobalState& state)
{
    const SongList& playlist = state.Playlist;
    return state.PlayingIndex != -1 && playlist.Index() != -1 &&
           playlist.At(playlist.Index() + 1) != nullptr;
}

void SkipToNextSong(GlobalState& state)
{
    if (!HasNextSong(state))
        return;
    StopPlaylistSong(state);
    PlayNextInOrder(state, state.Playlist);
}

void PlayRandomSong(GlobalState& state)
{
    SongList& playlist = state.Playlist;
    if (playlist.Size() == 0) {
        ShowMessage(state, QStringLiteral("No Song in List"));
        return;
    }
    // A paused song is left paused in the engine.
    if (state.PlayerState == Playing)
        StopPlaylistSong(state);
    std::uniform_int_distribution<int32_t> pick(0, playlist.Size() - 1);
    StartPlaylistSong(state, pick(state.Random));
}
