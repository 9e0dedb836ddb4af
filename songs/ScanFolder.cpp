// The folder scan: depth first, each folder's entries in byte order of their
// names, files and sub-folders alike. Each directory is entered once, however many links lead to
// it, so a link back up the tree cannot make the scan recurse without end.
#include "songs/ScanFolder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include <QString>

#include "core/GlobalState.h"
#include "core/Progress.h"
#include "core/SongList.h"
#include "songs/AddSong.h"
#include "songs/FileExtension.h"
#include "songs/ScanIndex.h"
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

struct ScanRun {
    GlobalState& State;
    SongList& List;
    const ScanIndex& Index;
    std::vector<std::string> Extensions;
    std::set<std::pair<dev_t, ino_t>> Entered;
    int UnreadableNames = 0;
};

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

bool IsSongFile(const ScanRun& run, const std::string& name)
{
    const std::string extension = LowerAscii(FileExtension(name));
    if (extension.empty())
        return false;
    for (const std::string& item : run.Extensions)
        if (item == extension)
            return true;
    return false;
}

struct FolderEntry {
    std::string Name;
    unsigned char Type;  // d_type: DT_DIR, DT_REG, DT_LNK, DT_UNKNOWN ...
};

// The folder's entries sorted by name, byte for byte, so that an album's
// tracks come in as 01, 02, 03 whatever order the file system keeps them in.
// Empty when the folder cannot be listed or was entered before.
std::vector<FolderEntry> SortedEntries(ScanRun& run, const std::string& folderPath)
{
    std::vector<FolderEntry> entries;
    DirectoryListing listing(folderPath);
    if (!listing.Open())
        return entries;
    struct stat folderStatus {};
    if (fstat(dirfd(listing.Handle()), &folderStatus) != 0 ||
        !run.Entered.emplace(folderStatus.st_dev, folderStatus.st_ino).second)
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

void ScanOne(ScanRun& run, std::string folderPath)
{
    if (folderPath.empty() || folderPath.back() != '/')
        folderPath.push_back('/');
    // The listing is closed before the sub-folders are entered: a deep tree
    // holds one descriptor at a time.
    for (const FolderEntry& entry : SortedEntries(run, folderPath)) {
        const std::string& name = entry.Name;
        const std::string path = folderPath + name;
        // Links and file systems that do not tell the type are asked; only
        // regular files are opened, so a fifo named x.mp3 cannot block.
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
            ScanOne(run, path);
        } else if (isFile && IsSongFile(run, name)) {
            // A name that is not UTF-8 could be neither shown, nor stored,
            // nor found again at the next start: it is left out and counted.
            if (!IsValidUtf8(path)) {
                ++run.UnreadableNames;
                continue;
            }
            if (run.Index.HasFileName(name)) {
                ShowProgress(run.State,
                             QStringLiteral("Skip Song: ") + QString::fromStdString(name));
                continue;
            }
            AddSong(run.State, run.List, folderPath, name, FileExtension(name),
                    *run.State.Gadgets.LibraryView.Seam(), 0, true, true);
        }
    }
}

}  // namespace

void ScanFolder(GlobalState& state, const std::string& folderPath, SongList& list,
                const std::string& extensions)
{
    if (state.Gadgets.LibraryView == nullptr)
        return;
    ScanIndex index(list);
    ScanRun run{state, list, index, SplitExtensions(extensions), {}, 0};
    ScanOne(run, folderPath);
    if (run.UnreadableNames > 0)
        ShowMessage(state, QStringLiteral("%1 song file(s) were not added: their names are not "
                                          "valid UTF-8 text. Rename them and drop them again.")
                               .arg(run.UnreadableNames));
}
