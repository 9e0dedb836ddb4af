// Starting, pausing, stopping and moving the playlist's songs, and handing
// the volume and pan settings to the engine. The record passed is the
// Playlist's current element.
#pragma once

#include <cstdint>

struct GlobalState;
struct SongRecord;

// The playing or paused song: the Playlist's current element while
// PlayingIndex names one.
SongRecord* PlayingSong(GlobalState& state);
// Carries out an asked-for start (StartPending 1) from the beginning.
void PlaySong(GlobalState& state, SongRecord& record);
void StartPlaylistSong(GlobalState& state, int32_t index);
void PauseOrResume(GlobalState& state, SongRecord& record);
void StopSong(GlobalState& state, SongRecord& record);
// StopSong on the Playlist's current element; nothing when there is none.
void StopPlaylistSong(GlobalState& state);
// Makes the song at PlayingIndex the current element and stops it, and the
// player is stopped; nothing when no element is there.
void StopPlayingSong(GlobalState& state);
void SeekBack(SongRecord& record);
void SeekForward(SongRecord& record);
void SeekToSecond(SongRecord& record, double seconds);
void ApplyVolume(GlobalState& state);
void ApplyPan(GlobalState& state);
