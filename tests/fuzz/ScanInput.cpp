#include "tests/fuzz/ScanInput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "songs/ScanFolder.h"
#include "store/MusicTable.h"
#include "tests/fuzz/FuzzBytes.h"
#include "tests/fuzz/FuzzPlayer.h"
#include "tests/fuzz/ScanRecipe.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace scan_recipe;

std::string TakeContents(FuzzBytes& input)
{
    switch (input.Byte() % ContentKinds) {
    case 0:
        return {};
    case 1:
        return MakeWav(8000, 1, 0.05);
    case 2:
        return MakeWav(8000, 1, 0.05) + std::string(128, 'T').replace(1, 2, "AG");
    default:
        return input.Take(input.Byte());
    }
}

void WriteSong(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

void BuildTree(FuzzBytes& input, const std::string& root)
{
    std::vector<std::string> folders{root};  // the way down to the current folder
    std::vector<std::string> files;
    for (int step = 0; step < MaxSteps && !input.Empty(); ++step) {
        const std::string& here = folders.back();
        switch (input.Byte() % StepKinds) {
        case 0:
        case 1:
        case 2: {
            std::string path = here + TakeName(input);
            path += TakeExtension(input);
            WriteSong(path, TakeContents(input));
            files.push_back(path);
            break;
        }
        case 3: {
            const std::string path = here + TakeName(input) + "/";
            if (folders.size() < MaxDepth && ::mkdir(path.c_str(), 0755) == 0)
                folders.push_back(path);
            break;
        }
        case 4:
            if (folders.size() > 1)
                folders.pop_back();
            break;
        default: {
            // A link to a folder up the tree (a loop), to a song, or to nothing.
            const uint8_t choice = input.Byte();
            std::string name = TakeName(input);
            name += TakeExtension(input);
            std::string target = here + "missing";
            if (choice % 3 == 0)
                target = folders[choice % folders.size()];
            else if (choice % 3 == 1 && !files.empty())
                target = files[choice % files.size()];
            [[maybe_unused]] const int ignored = ::symlink(target.c_str(), (here + name).c_str());
            break;
        }
        }
    }
}

bool IsNonEmptyFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

bool IsFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string ScanFuzzInput(const uint8_t* data, size_t size)
{
    TempFolder tree;
    FuzzBytes input(data, size);
    BuildTree(input, tree.Path());

    FuzzPlayer player;
    CreateDatabase(player.State);
    ScanFolder(player.State, tree.Path(), player.State.LibraryList, "mp3,wma,wav,ogg");
    const std::vector<std::string> scanned = player.LibrarySongs();
    if (player.LibraryView->Rows().RowCount() != static_cast<int>(scanned.size()))
        return "the library view does not show the list";
    for (const std::string& song : scanned)
        if (!IsFile(song))
            return "a listed song is not a file: " + song;

    ScanFolder(player.State, tree.Path(), player.State.LibraryList, "mp3,wma,wav,ogg");
    if (player.LibrarySongs() != scanned)
        return "a second drop of the same tree changed the library";

    // An empty file is kept in the table but not shown at the next start.
    std::vector<std::string> expected;
    for (const std::string& song : scanned)
        if (IsNonEmptyFile(song))
            expected.push_back(song);
    player.Reload();
    std::vector<std::string> loaded = player.LibrarySongs();
    std::sort(expected.begin(), expected.end());
    std::sort(loaded.begin(), loaded.end());
    if (loaded != expected)
        return "the next start shows other songs than the drop added";
    return {};
}
