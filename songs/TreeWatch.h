// Tells without asking the file system whether the files of a folder scan
// can have changed since the scan's worker read them: inotify watches each
// folder of the tree the worker reads files in (set before it opens them),
// and the folders above the tree for the one name the tree's path takes
// there. Asking costs one read of the watch's descriptor instead of a stat()
// that walks the whole path, which a scan did once per added song.
//
// It only says "nothing changed" or "look again", and it says the latter for
// good once anything happens in a watched folder (a file written, truncated,
// made, removed, renamed, its attributes changed), once events are lost, and
// always when it cannot watch: no inotify, a relative path, a symbolic link
// on the way to the tree, or a file system that may change without telling
// this machine's kernel (network and user-space ones). A file whose folder
// could not be watched, reached through a link, or with other hard links
// (written through another folder) is not covered either.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class TreeWatch {
public:
    // At most `maxTreeWatches` folders of the tree are watched; the files
    // of any others are not covered.
    explicit TreeWatch(const std::string& treePath,
                       std::size_t maxTreeWatches = FairShareOfWatches());
    ~TreeWatch();
    TreeWatch(const TreeWatch&) = delete;
    TreeWatch& operator=(const TreeWatch&) = delete;

    // Watches `folderPath` (ending in '/'), a folder of the tree reached
    // without links, and the folders between it and the tree, before files
    // in it are read. False when they are not all watched. From one thread
    // (the worker); safe beside NothingChanged on another.
    bool WatchFolder(const std::string& folderPath);

    // A quarter of the watches the system allows each user.
    static std::size_t FairShareOfWatches();

    // Whether every change to files at `path` goes through this machine's
    // kernel, so that inotify hears of it: local disks and memory, not
    // network shares or user-space file systems.
    static bool SeesEveryChange(const std::string& path);

    // True while nothing has happened in the watched folders since they
    // were watched. From one thread.
    bool NothingChanged();
    // What NothingChanged said last, without reading the watch again.
    bool NothingChangedAsLastRead() const { return fd_ >= 0 && !changed_; }

private:
    bool WatchOne(const std::string& folderPath);

    int fd_ = -1;
    std::size_t maxTreeWatches_;
    std::size_t treeWatches_ = 0;  // the worker's, as watched_
    int lastWatch_ = -1;
    std::string tree_;                  // ends in '/'
    std::vector<std::string> watched_;  // the worker's: the folders watched down to the last one
    bool changed_ = false;
    std::map<int, std::string> above_;  // watch -> the name the tree's path takes in that folder
};
