// Fills the library list and view from the Music table, forgetting songs
// whose files are gone.
#pragma once

class LibraryPrefetch;
class SongList;
class SongRows;
struct GlobalState;

void LoadLibrary(GlobalState& state, SongList& list, SongRows& view);

// The same, taking each song's probe from `ahead` (read on other threads
// while the splash showed) wherever the file is still the one it probed;
// the probe cache is then written again from the songs loaded.
void LoadLibrary(GlobalState& state, SongList& list, SongRows& view, LibraryPrefetch* ahead);
