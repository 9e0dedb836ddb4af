// The inotify watches over a folder scan's tree.
#include "songs/TreeWatch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdio>

#include "store/PathWatch.h"

namespace {

// What changes a name in a folder, or the folder itself, and the contents
// of its files.
constexpr uint32_t TreeFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                      IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_MODIFY |
                                      IN_ONLYDIR | IN_DONT_FOLLOW;
// A watch ended, or events lost: the watches no longer cover the tree.
constexpr uint32_t LostEvents =
    IN_Q_OVERFLOW | IN_IGNORED | IN_UNMOUNT | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

bool TreeWatch::SeesEveryChange(const std::string& path)
{
    struct statfs info {};
    if (::statfs(path.c_str(), &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0xF2F52010:  // f2fs
    case 0x01021994:  // tmpfs
    case 0x4D44:      // vfat
    case 0x2011BAB0:  // exfat
    case 0x7366746E:  // ntfs3
        return true;
    default:
        return false;
    }
}

std::size_t TreeWatch::FairShareOfWatches()
{
    // The watches of all the user's programs count against one limit.
    std::size_t limit = 8192;
    if (FILE* file = std::fopen("/proc/sys/fs/inotify/max_user_watches", "re")) {
        unsigned long value = 0;
        if (std::fscanf(file, "%lu", &value) == 1 && value > 0)
            limit = value;
        std::fclose(file);
    }
    return limit / 4;
}

TreeWatch::TreeWatch(const std::string& treePath, std::size_t maxTreeWatches)
    : maxTreeWatches_(maxTreeWatches)
{
    std::string path = treePath;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty() || path.front() != '/' || path == "/")
        return;
    // The tree itself must be a plain folder, as every folder above it.
    struct stat tree {};
    if (::lstat(path.c_str(), &tree) != 0 || !S_ISDIR(tree.st_mode))
        return;
    tree_ = path + '/';
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0)
        return;
    if (!WatchNamesAlong(fd_, path, above_)) {
        ::close(fd_);
        fd_ = -1;
        above_.clear();
    }
}

TreeWatch::~TreeWatch()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool TreeWatch::WatchOne(const std::string& folderPath)
{
    // Past its share, the rest of the tree goes without: other programs
    // need watches too.
    if (treeWatches_ >= maxTreeWatches_ || !SeesEveryChange(folderPath))
        return false;
    const int watch = inotify_add_watch(fd_, folderPath.c_str(), TreeFolderEvents);
    if (watch > lastWatch_) {  // a new one; a folder watched again keeps its number
        lastWatch_ = watch;
        ++treeWatches_;
    }
    // A folder above the tree met again (a bind mount) would lose its own
    // watch's events to the name filter there.
    return watch >= 0 && above_.count(watch) == 0;
}

bool TreeWatch::WatchFolder(const std::string& folderPath)
{
    if (fd_ < 0 || !folderPath.starts_with(tree_) || folderPath.back() != '/')
        return false;
    // Every folder from the tree down to this one: a folder renamed on the
    // way shows only in the folder that holds it. The walk goes depth
    // first, so most of the way is watched already.
    while (!watched_.empty() && !folderPath.starts_with(watched_.back()))
        watched_.pop_back();
    std::size_t from = watched_.empty() ? 0 : watched_.back().size();
    if (watched_.empty()) {
        if (!WatchOne(tree_))
            return false;
        watched_.push_back(tree_);
        from = tree_.size();
    }
    while (from < folderPath.size()) {
        const std::size_t slash = folderPath.find('/', from);
        const std::string folder = folderPath.substr(0, slash + 1);
        if (!WatchOne(folder))
            return false;
        watched_.push_back(folder);
        from = slash + 1;
    }
    return true;
}

bool TreeWatch::NothingChanged()
{
    if (fd_ < 0 || changed_)
        return false;
    const bool read = DrainWatchEvents(fd_, [&](int watch, uint32_t mask, std::string_view name) {
        const auto above = above_.find(watch);
        // Above the tree only the tree's own path counts, and the folders on
        // it going away.
        if (above == above_.end() || (mask & LostEvents) != 0 ||
            (!name.empty() && above->second == name))
            changed_ = true;
    });
    if (!read)
        changed_ = true;
    return !changed_;
}
