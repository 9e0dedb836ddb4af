// Imports every song file of a folder tree into a list, depth first.
#pragma once

#include <string>

class SongList;
struct GlobalState;

// extensions: comma-separated lower-case items, "mp3,wma,wav,ogg".
void ScanFolder(GlobalState& state, const std::string& folderPath, SongList& list,
                const std::string& extensions);
