// Turns one audio file into a new song of a list: placed by its likes, with
// its stream, length and ID3v1 texts, stored when asked, shown as a row.
#pragma once

#include <cstdint>
#include <string>

class InsertBatch;
class SongList;
struct ProbeResult;
class SongRows;
struct GlobalState;

// folderPath ends in '/'; format is the extension as it is to be stored.
// The song is stored in `storeIn`, the import's batch, which commits before
// the window may paint its row; with none it is not stored. `probed`, when
// given, is the file's probe made a moment ago (a folder scan's worker) and
// the stream is made from it instead of reading the file.
void AddSong(GlobalState& state, SongList& list, const std::string& folderPath,
             const std::string& fileName, const std::string& format, SongRows& view, int32_t likes,
             InsertBatch* storeIn, bool numbered, const ProbeResult* probed = nullptr);

// Selects row `row` of LibraryList and adds that song to the Playlist (not
// stored, not numbered, not started), as a double-click or a row dropped on
// the playlist does. Nothing when the row does not exist. The library's
// cursor is left on the row; callers put it back.
void AddLibrarySongToPlaylist(GlobalState& state, int32_t row);
