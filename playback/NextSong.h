// Going on with the next playlist song when one ends, and the random pick.
#pragma once

class SongList;
struct GlobalState;

void CheckSongEnd(GlobalState& state, SongList& playlist);
void PlayNextInOrder(GlobalState& state, SongList& playlist);
void PlayRandomSong(GlobalState& state);
