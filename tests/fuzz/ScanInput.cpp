/*
 * Builds the recipe's tree in a temporary folder, drops it twice on an empty library and then
 * reloads that library from its database. The song list after the first drop is the measure: the
 * second drop must leave it as it is, and the reload must give it back without the empty files.
 */
#include "tests/fuzz/ScanInput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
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

// The recipe's tree on disk, below a temporary folder; a node is a path.
class DiskTree {
public:
    using Node = std::string;

    // Names are appended directly to a folder's node, so the root has to end in '/', as
    // MakeFolder's results do.
    explicit DiskTree(std::string root) : root_(std::move(root)) {}
    Node Root() const { return root_; }

    std::optional<Node> MakeFile(const Node& folder, const std::string& name,
                                 const Contents& contents) const
    {
        const std::string path = folder + name;
        // A name used again empties the earlier file, and a name that is a link to a file writes
        // to its target.
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        switch (contents.Kind) {
        case 0:
            break;
        case 1:
            file << MakeWav(8000, 1, 0.05);
            break;
        case 2:
            // The replace turns the first three of 128 bytes into "TAG", the mark and size of an
            // ID3v1 tag.
            file << MakeWav(8000, 1, 0.05) + std::string(128, 'T').replace(1, 2, "AG");
            break;
        default:
            file << contents.Bytes;
        }
        return path;
    }
    std::optional<Node> MakeFolder(const Node& folder, const std::string& name) const
    {
        const std::string path = folder + name + "/";
        // Fails on a name already taken, for one; the recipe then stays in the current folder and
        // its next steps land there.
        return ::mkdir(path.c_str(), 0755) == 0 ? std::optional<Node>(path) : std::nullopt;
    }
    void MakeLink(const Node& folder, const std::string& name, const Node* target) const
    {
        // Without a target the link points at "missing" beside it, which leads nowhere unless a
        // step makes that name.
        const std::string to = target != nullptr ? *target : folder + "missing";
        [[maybe_unused]] const int ignored = ::symlink(to.c_str(), (folder + name).c_str());
    }

private:
    std::string root_;
};

bool IsNonEmptyFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

// Unlike IsNonEmptyFile this accepts empty files, which a scan may list.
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
    DiskTree disk(tree.Path());
    ReadRecipe(input, disk);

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
    // Compared unsorted, so a changed order fails too.
    if (player.LibrarySongs() != scanned)
        return "a second drop of the same tree changed the library";

    // An empty file is kept in the table but not shown at the next start.
    std::vector<std::string> expected;
    for (const std::string& song : scanned)
        if (IsNonEmptyFile(song))
            expected.push_back(song);
    player.Reload();
    std::vector<std::string> loaded = player.LibrarySongs();
    // The load may give another order than the scan, so both are sorted; a song loaded twice still
    // shows as a difference.
    std::sort(expected.begin(), expected.end());
    std::sort(loaded.begin(), loaded.end());
    if (loaded != expected)
        return "the next start shows other songs than the drop added";
    return {};
}
