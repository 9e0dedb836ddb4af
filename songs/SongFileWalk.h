// The order a folder scan meets its song files in: depth first, each
// folder's entries in byte order of their names, files and sub-folders
// alike. Each directory is entered once, however many links lead to it, so
// a link back up the tree cannot make the walk recurse without end. Folders
// deeper than the system's path limit are listed too. Safe on
// any thread: it only reads the file system.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// extensions: comma-separated lower-case items, "mp3,wma,wav,ogg".
std::vector<std::string> SplitExtensions(const std::string& extensions);

// Calls `visit(folderPath, name)` for every regular file below `folderPath`
// whose extension is one of `extensions` (any case), in scan order;
// folderPath is given ending in '/'. The walk stops when visit returns false.
void WalkSongFiles(
    const std::string& folderPath, const std::vector<std::string>& extensions,
    const std::function<bool(const std::string& folderPath, const std::string& name)>& visit);

// A song file the walk met.
struct WalkedSongFile {
    std::string Folder;  // ends in '/'
    std::string Name;
    bool Utf8 = false;     // Folder + Name is UTF-8 text
    bool TooLong = false;  // the system cannot open Folder + Name (songs/LongPath.h)
};

// The same walk one song file at a time, for a caller that takes the files
// as it needs them instead of being called back. Next() lists each folder
// as it enters it; NextListed() stops there instead, for a caller that
// lists it (List) and hands it in (Enter) itself.
class SongFileWalk {
public:
    struct FolderEntry {
        std::string Name;
        unsigned char Type;  // d_type: DT_DIR, DT_REG, DT_LNK, DT_UNKNOWN ...
        bool SongName;       // has one of the walk's extensions
        bool Utf8Name;
    };
    // A folder's entries in walk order.
    struct Listing {
        bool Opened = false;
        bool Utf8Folder = false;
        std::pair<dev_t, ino_t> Folder;
        std::vector<FolderEntry> Entries;
    };

    // extensions: lower-case items, as SplitExtensions gives them.
    SongFileWalk(const std::string& folderPath, std::vector<std::string> extensions);

    // The next song file in scan order, listing folders on the way;
    // nothing once the walk is over.
    std::optional<WalkedSongFile> Next();

    // The same without listing: nothing when the walk is over or waits for
    // the folder FolderToList() to be listed.
    std::optional<WalkedSongFile> NextListed();
    bool Over() const { return !waiting_ && levels_.empty(); }
    const std::string& FolderToList() const { return waitingPath_; }
    // Reads a folder's entries, and what the walk asks of each name.
    Listing List(const std::string& folderPath) const;
    // One entry of a listing, for a caller that lists folders itself.
    FolderEntry Entry(std::string name, unsigned char type) const;
    // Hands in the listing of FolderToList(); a listing of another folder is
    // dropped.
    void Enter(const std::string& folderPath, Listing listing);

private:
    // A folder being walked: its sorted entries and the next one to look at.
    struct Level {
        std::string Path;  // ends in '/'
        std::vector<FolderEntry> Entries;
        std::size_t Next = 0;
        bool Utf8 = false;  // the path is UTF-8 text
    };

    void WaitForListing(std::string folderPath);

    std::vector<std::string> extensions_;
    std::vector<Level> levels_;  // the folders entered, the current one last
    bool waiting_ = false;       // for the listing of waitingPath_
    std::string waitingPath_;    // ends in '/'
    std::set<std::pair<dev_t, ino_t>> entered_;  // each folder is entered once
};
