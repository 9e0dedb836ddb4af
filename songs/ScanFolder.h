// Imports every song file of a folder tree into a list, depth first.
#pragma once

#include <string>

#include <QString>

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

// The box for the song files an import left out as their paths are too
// long for the system.
QString TooLongPathsText(int count);

// extensions: comma-separated lower-case items, "mp3,wma,wav,ogg".
void ScanFolder(GlobalState& state, const std::string& folderPath, SongList& list,
                const std::string& extensions);
