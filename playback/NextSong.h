// Going on with the next playlist song when one ends, and the random pick.
#pragma once

class SongList;
struct GlobalState;

void CheckSongEnd(GlobalState& state, SongList& playlist);
void PlayNextInOrder(GlobalState& state, SongList& playlist);
void PlayRandomSong(GlobalState& state);

// Whether a song is playing or paused and another follows it in the
// playlist's order.
bool HasNextSong(const GlobalState& state);
// The desktop's "next": the song after the playing (or paused) one starts
// as if the playing one had ended. Nothing when HasNextSong is false.
void SkipToNextSong(GlobalState& state);
