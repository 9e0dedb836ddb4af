/*
 * Grows a tree of numbered nodes from the input bytes, then runs the song walk over it in two
 * passes that share one SongList. In each pass the walk names the next folder it needs, the tree
 * answers with a listing, and the songs that come back are checked against the tree before a
 * choice is made for them. A broken check ends the run with a text that travels up unchanged,
 * while an empty text means the pass went through.
 */
#include "tests/fuzz/ScanWalkInput.h"

#include <dirent.h>

#include <climits>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "core/SongList.h"
#include "songs/FileExtension.h"
#include "songs/ScanFolder.h"
#include "songs/ScanIndex.h"
#include "songs/SongFileWalk.h"
#include "songs/TagText.h"
#include "tests/fuzz/ScanRecipe.h"

namespace {

using namespace scan_recipe;

// Below a path that names no folder: should the walk ever ask the real file
// system (a link to nothing), the answer is "none".
const std::string TreeRoot = "/dev/null/tree/";
// Given to the walk and also used by HasSongExtension, so both judge a name by one list.
const std::vector<std::string> SongExtensions = SplitExtensions("mp3,wma,wav,ogg");

class MemoryTree {
public:
    enum class Kind { File, Folder, Link };

    using Node = int;  // the index of a node; the root is 0

    MemoryTree() { nodes_.push_back({Kind::Folder, {}, -1}); }

    // The recipe's steps (tests/fuzz/ScanRecipe.h). A name a folder holds
    // already is not made again; a file's contents do not matter here.
    Node Root() const { return 0; }
    std::optional<Node> MakeFile(Node folder, const std::string& name, const Contents&)
    {
        return Add(folder, name, Kind::File, -1);
    }
    std::optional<Node> MakeFolder(Node folder, const std::string& name)
    {
        return Add(folder, name, Kind::Folder, -1);
    }
    void MakeLink(Node folder, const std::string& name, const Node* target)
    {
        // A null target is stored as -1, which makes a link to nothing. A name already taken
        // leaves the folder as it was.
        Add(folder, name, Kind::Link, target != nullptr ? *target : -1);
    }

    // The node behind a path below TreeRoot, links followed; -1 for none.
    int Find(const std::string& path) const
    {
        if (!path.starts_with(TreeRoot))
            return -1;
        int node = 0;
        for (std::size_t at = TreeRoot.size(); at < path.size();) {
            std::size_t slash = path.find('/', at);
            if (slash == std::string::npos)
                slash = path.size();
            // Empty parts are skipped, so a trailing or doubled slash changes nothing: "a//b/"
            // below TreeRoot looks up "a", then "b". TreeRoot alone gives node 0.
            if (slash > at) {
                // A link to nothing has made node -1 by now, so the sign must be tested before the
                // index is used.
                if (node < 0 || nodes_[node].Type != Kind::Folder)
                    return -1;
                const auto entry = nodes_[node].Entries.find(path.substr(at, slash - at));
                if (entry == nodes_[node].Entries.end())
                    return -1;
                node = Followed(entry->second);
            }
            at = slash + 1;
        }
        return node;
    }

    // Takes the -1 of Find as it is and answers false.
    bool IsFile(int node) const { return node >= 0 && nodes_[node].Type == Kind::File; }

    // A folder's listing as the walk's own List() would read it.
    SongFileWalk::Listing List(const SongFileWalk& walk, const std::string& path) const
    {
        SongFileWalk::Listing listing;
        const int node = Find(path);
        if (node < 0 || nodes_[node].Type != Kind::Folder)
            return listing;
        listing.Opened = true;
        listing.Utf8Folder = IsValidUtf8(path);
        // The node's index stands in for the inode number, on a made-up device 1. A folder reached
        // through two links therefore has one identity, as it would on a disk.
        listing.Folder = {1, static_cast<ino_t>(node)};
        // std::map holds its names in byte order, the walk's order.
        for (const auto& [name, child] : nodes_[node].Entries) {
            const int target = Followed(child);
            // A link is reported as the type of what it leads to. Only a link to nothing stays
            // DT_LNK.
            const unsigned char type = target < 0                              ? DT_LNK
                                       : nodes_[target].Type == Kind::Folder ? DT_DIR
                                                                               : DT_REG;
            listing.Entries.push_back(walk.Entry(name, type));
        }
        return listing;
    }

private:
    struct Entry {
        Kind Type;
        std::map<std::string, int> Entries;  // a folder's
        int Target;                          // a link's
    };

    std::optional<Node> Add(Node folder, const std::string& name, Kind kind, Node target)
    {
        if (nodes_[folder].Entries.contains(name))
            return std::nullopt;
        // The size before the push is the new node's index. Nodes refer to each other by index
        // because push_back may move them all, which would leave pointers dangling.
        const Node added = static_cast<Node>(nodes_.size());
        nodes_.push_back({kind, {}, target});
        nodes_[folder].Entries.emplace(name, added);
        return added;
    }

    // Links lead to folders and files only, never to links.
    int Followed(int node) const
    {
        return nodes_[node].Type == Kind::Link ? nodes_[node].Target : node;
    }

    std::vector<Entry> nodes_;
};

bool HasSongExtension(const std::string& name)
{
    const std::string extension = LowerAscii(FileExtension(name));
    for (const std::string& item : SongExtensions)
        if (item == extension)
            return true;
    return false;
}

struct Drop {
    std::vector<std::string> Added;  // paths
    int LeftOut = 0;
};

// One drop of the tree on `list`, the scan's choices made for each song file.
std::string DropTree(const MemoryTree& tree, SongList& list, Drop& drop)
{
    // Built anew for each drop from the list as it stands, so the second drop starts from the
    // songs the first one added.
    ScanIndex index(list);
    SongFileWalk walk(TreeRoot, SongExtensions);
    std::optional<WalkedSongFile> before;
    for (;;) {
        std::optional<WalkedSongFile> file = walk.NextListed();
        // No file means either that the walk is over or that it waits for a folder's listing.
        // Enter supplies that listing, and the loop asks again.
        if (!file) {
            if (walk.Over())
                return {};
            const std::string folder = walk.FolderToList();
            walk.Enter(folder, tree.List(walk, folder));
            continue;
        }
        const std::string path = file->Folder + file->Name;
        if (!tree.IsFile(tree.Find(path)))
            return "a song the walk handed over is not a file: " + path;
        if (!HasSongExtension(file->Name))
            return "a song the walk handed over has no song extension: " + path;
        // Only neighbours from the same folder are compared, skipped and left-out songs included.
        // The strict comparison also rejects a name that comes twice in a row. "B.mp3" must come
        // before "a.mp3", since 0x42 is below 0x61.
        if (before && before->Folder == file->Folder && !(before->Name < file->Name))
            return "a folder's songs did not come in byte order: " + path;
        switch (ChooseForSongFile(index, file->Name, file->Utf8, file->TooLong)) {
        case ScanChoice::Add: {
            // PATH_MAX counts the closing null byte and NAME_MAX does not, hence the different
            // comparisons: with 4096 and 255, a path of 4095 bytes and a name of 255 still pass.
            if (!IsValidUtf8(path) || path.size() >= PATH_MAX || file->Name.size() > NAME_MAX)
                return "a song was added that cannot be stored or opened again: " + path;
            SongRecord& record = *list.Add();
            record.FolderPath = file->Folder;
            record.FileName = file->Name;
            // Told only once folder and name are filled in, so the index never meets a half-made
            // record.
            index.Added(record);
            drop.Added.push_back(path);
            break;
        }
        case ScanChoice::Skip:
            break;
        case ScanChoice::LeaveOutName:
        case ScanChoice::LeaveOutLongPath:
            ++drop.LeftOut;
            break;
        }
        // Moving the file away must come last, as the checks and the switch above still read it.
        before = std::move(file);
    }
}

}  // namespace

std::string ScanWalkFuzzInput(const uint8_t* data, size_t size)
{
    MemoryTree tree;
    FuzzBytes input(data, size);
    ReadRecipe(input, tree);

    SongList list;
    Drop first;
    if (std::string broken = DropTree(tree, list, first); !broken.empty())
        return broken;
    std::set<std::string> names;
    // Only the part after the last slash counts: "a/x.mp3" and "b/x.mp3" both give "x.mp3", and
    // the second insert fails.
    for (const std::string& path : first.Added)
        if (!names.insert(path.substr(path.rfind('/') + 1)).second)
            return "two songs of one name were added: " + path;

    Drop second;
    if (std::string broken = DropTree(tree, list, second); !broken.empty())
        return broken;
    if (!second.Added.empty())
        return "a second drop of the same tree added " + second.Added.front();
    if (second.LeftOut != first.LeftOut)
        return "a second drop of the same tree left out other files";
    return {};
}
