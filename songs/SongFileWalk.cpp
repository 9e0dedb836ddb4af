// The walk of a folder scan, without what it does with each song file.
#include "songs/SongFileWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "songs/FileExtension.h"
#include "songs/LongPath.h"
#include "songs/TagText.h"

namespace {

// A folder opened for listing as opendir() opens it, read with getdents64()
// into the caller's buffer: opendir() takes a fresh 32 KB block from the
// heap for every folder, which in a tree of thousands of folders keeps
// malloc busy tidying its free lists.
class FolderReader {
public:
    explicit FolderReader(const std::string& path)
        : fd_(OpenAnyLength(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK))
    {
    }
    ~FolderReader()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    bool Open() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }

    // The next entries into `buffer`: their bytes, 0 at the end or on an
    // error (the listing then ends, as readdir() ends it).
    std::size_t Read(char* buffer, std::size_t size) const
    {
        const ssize_t got = ::getdents64(fd_, buffer, size);
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }

private:
    int fd_;
};

bool IsSongFile(const std::vector<std::string>& extensions, std::string_view name)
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
// The listing is closed before the sub-folders are entered: a deep tree
// holds one descriptor at a time.
SongFileWalk::Listing SongFileWalk::List(const std::string& folderPath) const
{
    Listing result;
    const FolderReader folder(folderPath);
    struct stat folderStatus {};
    if (!folder.Open() || fstat(folder.Descriptor(), &folderStatus) != 0)
        return result;
    result.Opened = true;
    result.Folder = {folderStatus.st_dev, folderStatus.st_ino};
    result.Utf8Folder = IsValidUtf8(folderPath);
    alignas(dirent64) char buffer[32 * 1024];
    while (const std::size_t got = folder.Read(buffer, sizeof buffer)) {
        for (std::size_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            const std::string_view name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            result.Entries.push_back(Entry(std::string(name), entry->d_type));
        }
    }
    // std::string compares its characters as unsigned bytes.
    std::sort(result.Entries.begin(), result.Entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.Name < b.Name; });
    return result;
}

SongFileWalk::FolderEntry SongFileWalk::Entry(std::string name, unsigned char type) const
{
    const bool songName = IsSongFile(extensions_, name);
    const bool utf8 = IsValidUtf8(name);
    return {std::move(name), type, songName, utf8};
}

void SongFileWalk::Enter(const std::string& folderPath, Listing listing)
{
    if (!waiting_ || folderPath != waitingPath_)
        return;  // not the folder the walk waits for
    waiting_ = false;
    Level level{std::move(waitingPath_), {}, 0, listing.Utf8Folder};
    // A folder that cannot be listed, or was entered before, has no entries.
    if (listing.Opened && entered_.insert(listing.Folder).second)
        level.Entries = std::move(listing.Entries);
    levels_.push_back(std::move(level));
}

void SongFileWalk::WaitForListing(std::string folderPath)
{
    if (folderPath.empty() || folderPath.back() != '/')
        folderPath.push_back('/');
    waiting_ = true;
    waitingPath_ = std::move(folderPath);
}

SongFileWalk::SongFileWalk(const std::string& folderPath, std::vector<std::string> extensions)
    : extensions_(std::move(extensions))
{
    WaitForListing(folderPath);
}

std::optional<WalkedSongFile> SongFileWalk::Next()
{
    for (;;) {
        if (std::optional<WalkedSongFile> file = NextListed())
            return file;
        if (Over())
            return std::nullopt;
        const std::string folder = FolderToList();
        Enter(folder, List(folder));
    }
}

std::optional<WalkedSongFile> SongFileWalk::NextListed()
{
    while (!waiting_ && !levels_.empty()) {
        Level& level = levels_.back();
        if (level.Next == level.Entries.size()) {
            levels_.pop_back();
            continue;
        }
        FolderEntry& entry = level.Entries[level.Next++];
        // Links and file systems that do not tell the type are asked; only
        // regular files are visited, so a fifo named x.mp3 is never opened.
        bool isDirectory = entry.Type == DT_DIR;
        bool isFile = entry.Type == DT_REG;
        if (entry.Type == DT_LNK || entry.Type == DT_UNKNOWN) {
            struct stat status {};
            if (StatAnyLength(level.Path + entry.Name, status) != 0)
                continue;
            isDirectory = S_ISDIR(status.st_mode);
            isFile = S_ISREG(status.st_mode);
        }
        if (isDirectory) {
            WaitForListing(level.Path + entry.Name);
        } else if (isFile && entry.SongName) {
            const bool tooLong = IsTooLongToOpen(level.Path, entry.Name);
            return WalkedSongFile{level.Path, std::move(entry.Name), level.Utf8 && entry.Utf8Name,
                                  tooLong};
        }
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
