// The walk of a folder scan, without what it does with each song file.
#include "songs/SongFileWalk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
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

bool IsSongFile(const std::vector<std::string>& extensions, const std::string& name)
{
    const std::string extension = LowerAscii(FileExtension(name));
    if (extension.empty())
        return false;
    for (const std::string& item : extensions)
        if (item == extension)
            return true;
    return false;
}

}  // namespace

// The folder's entries sorted by name, byte for byte, so that an album's
// tracks come in as 01, 02, 03 whatever order the file system keeps them in.
// Empty when the folder cannot be listed or was entered before. The listing
// is closed before the sub-folders are entered: a deep tree holds one
// descriptor at a time.
void SongFileWalk::Enter(std::string folderPath, bool plain)
{
    if (folderPath.empty() || folderPath.back() != '/')
        folderPath.push_back('/');
    Level level{std::move(folderPath), {}, 0, plain};
    DirectoryListing listing(level.Path);
    struct stat folderStatus {};
    if (listing.Open() && fstat(dirfd(listing.Handle()), &folderStatus) == 0 &&
        entered_.emplace(folderStatus.st_dev, folderStatus.st_ino).second) {
        while (const dirent* entry = readdir(listing.Handle())) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                level.Entries.push_back({std::move(name), entry->d_type});
        }
        // std::string compares its characters as unsigned bytes.
        std::sort(level.Entries.begin(), level.Entries.end(),
                  [](const FolderEntry& a, const FolderEntry& b) { return a.Name < b.Name; });
    }
    levels_.push_back(std::move(level));
}

SongFileWalk::SongFileWalk(const std::string& folderPath, std::vector<std::string> extensions)
    : extensions_(std::move(extensions))
{
    Enter(folderPath, true);
}

std::optional<WalkedSongFile> SongFileWalk::Next()
{
    while (!levels_.empty()) {
        Level& level = levels_.back();
        if (level.Next == level.Entries.size()) {
            levels_.pop_back();
            continue;
        }
        const FolderEntry& entry = level.Entries[level.Next++];
        const std::string path = level.Path + entry.Name;
        // Links and file systems that do not tell the type are asked; only
        // regular files are visited, so a fifo named x.mp3 is never opened.
        bool isDirectory = entry.Type == DT_DIR;
        bool isFile = entry.Type == DT_REG;
        const bool plain = level.Plain && (isDirectory || isFile);
        if (entry.Type == DT_LNK || entry.Type == DT_UNKNOWN) {
            struct stat status {};
            if (stat(path.c_str(), &status) != 0)
                continue;
            isDirectory = S_ISDIR(status.st_mode);
            isFile = S_ISREG(status.st_mode);
        }
        if (isDirectory)
            Enter(path, plain);  // `level` and `entry` are gone from here on
        else if (isFile && IsSongFile(extensions_, entry.Name))
            return WalkedSongFile{level.Path, entry.Name, plain};
    }
    return std::nullopt;
}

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

void WalkSongFiles(
    const std::string& folderPath, const std::vector<std::string>& extensions,
    const std::function<bool(const std::string& folderPath, const std::string& name)>& visit)
{
    SongFileWalk walk(folderPath, extensions);
    while (const std::optional<WalkedSongFile> file = walk.Next())
        if (!visit(file->Folder, file->Name))
            return;
}
