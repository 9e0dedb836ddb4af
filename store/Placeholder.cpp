// Placeholder until the store lands.
#include "store/DataFolder.h"
#include "store/LoadLibrary.h"
#include "store/MusicTable.h"
// Lets callers link without a database: changes to songs are dropped silently, and loading leaves
// the list and view untouched.
std::string DataFolder(const std::string&, const std::string&) { return {}; }
// A relative name, so opening it would depend on the working directory.
std::string DatabasePath() { return "Tornalux  - 1.0.sqlite"; }
void CreateDatabase(GlobalState&) {}
void InsertSong(GlobalState&, const SongRecord&) {}
void DeleteSongRows(GlobalState&, const SongRecord&) {}
void StoreLikes(GlobalState&, const SongRecord&) {}
void LoadLibrary(GlobalState&, SongList&, SongListView&) {}
