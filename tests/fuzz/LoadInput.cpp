/*
 * Takes the input as the database file and loads it twice in one FuzzPlayer. Each load is checked
 * by itself, then the second is held against the songs and file bytes the first one left.
 */
#include "tests/fuzz/LoadInput.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <QStringList>

#include "store/DataFolder.h"
#include "tests/fuzz/FuzzPlayer.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TempFolder.h"

namespace {

// Follows links; a folder, a missing path or a file of no bytes gives false.
bool IsNonEmptyFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

std::string CheckLoaded(const FuzzPlayer& player)
{
    if (player.LibraryView->Rows().RowCount() != player.State.LibraryList.Size())
        return "the library view does not show the list";
    QStringList boxes = player.Messages.Texts();
    // Works on a copy of the texts and returns how many it took out, so above 0 means a repeat.
    if (boxes.removeDuplicates() > 0)
        return "a load showed the same box twice";
    for (const std::string& song : player.LibrarySongs())
        if (!IsNonEmptyFile(song))
            return "a shown song is not a non-empty file: " + song;
    return {};
}

}  // namespace

void MakeLoadFuzzSongs(const std::string& folder)
{
    const std::string songs = folder + "songs/";
    // Also makes songs/ on the way, which the files below need. The folder carries a song's
    // extension to look like one by name.
    std::filesystem::create_directories(songs + "dir.ogg");
    WriteWavFile(songs + "a.wav", 8000, 1, 0.05);
    WriteFile(songs + "empty.mp3", "");
    WriteFile(songs + "junk.wma", std::string(300, '\x5a'));
}

std::string LoadFuzzInput(const uint8_t* data, size_t size)
{
    FuzzPlayer player;
    WriteFile(DatabasePath(), std::string(reinterpret_cast<const char*>(data), size));
    player.Reload();
    if (std::string broken = CheckLoaded(player); !broken.empty())
        return broken;
    const std::vector<std::string> first = player.LibrarySongs();
    const bool damaged = !player.State.DamagedDatabaseFiles.empty();
    // Read after the first load, so the comparison below covers what the second one writes.
    const std::string bytes = ReadFile(DatabasePath());
    // The next start knows nothing of what this one found.
    player.State.DamagedDatabaseFiles.clear();
    // Otherwise a box shown once by each load would count as shown twice.
    player.Messages.Messages.clear();
    player.Reload();
    if (std::string broken = CheckLoaded(player); !broken.empty())
        return broken;
    if (player.LibrarySongs() != first)
        return "the second start shows other songs than the first";
    if (damaged && ReadFile(DatabasePath()) != bytes)
        return "a start wrote to a file found damaged before";
    return {};
}
