// Finding library songs by file name, and the song information box.
#pragma once

class SongList;
class SongListView;
struct GlobalState;
struct WindowState;

void SearchSongs(WindowState& state);
// True when it showed a box (the information or an engine error).
bool ShowSongInfo(GlobalState& state, SongList& list, SongListView& view);
