// Imports every song file of a folder tree into a list, depth first.
#pragma once

#include <string>

class ScanIndex;
class SongList;
struct GlobalState;

// What the scan does with one song file of its walk.
enum class ScanChoice {
    Add,
    Skip,              // the list has a song of that name already
    LeaveOutName,      // not UTF-8: could be neither shown, nor stored, nor found again
    LeaveOutLongPath,  // the system cannot open it by its path, nor play it later
};
ScanChoice ChooseForSongFile(const ScanIndex& index, const std::string& name, bool validName,
                             bool tooLong);

// extensions: comma-separated lower-case items, "mp3,wma,wav,ogg".
void ScanFolder(GlobalState& state, const std::string& folderPath, SongList& list,
                const std::string& extensions);
