// The walk of a folder scan, without what it does with each song file.
#include "songs/SongFileWalk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>

#include "songs/FileExtension.h"
#include "songs/TagText.h"

namespace {

class DirectoryListing {
public:
    explicit DirectoryListing(const std::string& path) : dir_(opendir(path.c_str())) {}
    ~DirectoryListing()
    {
        if (dir_ != nullptr)
            closedir(dir_);
    }
    DirectoryListing(const DirectoryListing&) = delete;
    DirectoryListing& operator=(const DirectoryListing&) = delete;

    bool Open() const { return dir_ != nullptr; }
    DIR* Handle() const { return dir_; }

private:
    DIR* dir_;
};

struct FolderEntry {
    std::string Name;
    unsigned char Type;  // d_type: DT_DIR, DT_REG, DT_LNK, DT_UNKNOWN ...
};

using Visit = std::function<bool(const std::string&, const std::string&)>;

struct Walk {
    const std::vector<std::string>& Extensions;
    const Visit& VisitSong;
    std::set<std::pair<dev_t, ino_t>> Entered;
};

bool IsSongFile(const Walk& walk, const std::string& name)
{
    const std::string extension = LowerAscii(FileExtension(name));
    if (extension.empty())
        return false;
    for (const std::string& item : walk.Extensions)
        if (item == extension)
            return true;
    return false;
}

// The folder's entries sorted by name, byte for byte, so that an album's
// tracks come in as 01, 02, 03 whatever order the file system keeps them in.
// Empty when the folder cannot be listed or was entered before.
std::vector<FolderEntry> SortedEntries(Walk& walk, const std::string& folderPath)
{
    std::vector<FolderEntry> entries;
    DirectoryListing listing(folderPath);
    if (!listing.Open())
        return entries;
    struct stat folderStatus {};
    if (fstat(dirfd(listing.Handle()), &folderStatus) != 0 ||
        !walk.Entered.emplace(folderStatus.st_dev, folderStatus.st_ino).second)
        return entries;
    while (const dirent* entry = readdir(listing.Handle())) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            entries.push_back({std::move(name), entry->d_type});
    }
    // std::string compares its characters as unsigned bytes.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.Name < b.Name; });
    return entries;
}

// False when the visit asked to stop.
bool WalkOne(Walk& walk, std::string folderPath)
{
    if (folderPath.empty() || folderPath.back() != '/')
        folderPath.push_back('/');
    // The listing is closed before the sub-folders are entered: a deep tree
    // holds one descriptor at a time.
    for (const FolderEntry& entry : SortedEntries(walk, folderPath)) {
        const std::string& name = entry.Name;
        const std::string path = folderPath + name;
        // Links and file systems that do not tell the type are asked; only
        // regular files are visited, so a fifo named x.mp3 is never opened.
        bool isDirectory = entry.Type == DT_DIR;
        bool isFile = entry.Type == DT_REG;
        if (entry.Type == DT_LNK || entry.Type == DT_UNKNOWN) {
            struct stat status {};
            if (stat(path.c_str(), &status) != 0)
                continue;
            isDirectory = S_ISDIR(status.st_mode);
            isFile = S_ISREG(status.st_mode);
        }
        if (isDirectory) {
            if (!WalkOne(walk, path))
                return false;
        } else if (isFile && IsSongFile(walk, name)) {
            if (!walk.VisitSong(folderPath, name))
                return false;
        }
    }
    return true;
}

}  // namespace

std::vector<std::string> SplitExtensions(const std::string& text)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return items;
}

void WalkSongFiles(const std::string& folderPath, const std::vector<std::string>& extensions,
                   const Visit& visit)
{
    Walk walk{extensions, visit, {}};
    WalkOne(walk, folderPath);
}
