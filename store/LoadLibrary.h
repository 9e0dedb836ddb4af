// Fills the library list and view from the Music table, forgetting songs
// whose files are gone.
#pragma once

class SongList;
class SongRows;
struct GlobalState;

void LoadLibrary(GlobalState& state, SongList& list, SongRows& view);
