// Tells without asking the file system whether a path can still name the
// file it named when last looked at: inotify watches the path's folders from
// the root down, each for the one name the path goes through there (made,
// deleted, moved, attributes changed) and for the folder itself going away.
// Asking costs one read of the watch's descriptor instead of a stat() that
// walks the whole path, which an import does once per stored song.
//
// It only says "look again" or "nothing moved"; the caller still looks
// (stat) whenever it says to. It says so until the caller has looked and
// confirmed the file, after any change on the way until the next
// confirmation, and always once it cannot watch: no inotify, a relative
// path, a symbolic link on the way (the folders the link points through are
// not watched), a folder on the way gone, or events lost.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

// Watches, on the inotify descriptor `fd`, each folder of the absolute
// `path` from the root down to the folder holding its last name, each for the
// one name the path takes there, and records watch -> name in `names`. False
// when a folder on the way is not a plain folder (a link, gone), a watch
// cannot be set, or a name on the way is empty, "." or "..".
bool WatchNamesAlong(int fd, const std::string& path, std::map<int, std::string>& names);

// Reads every event waiting on the non-blocking inotify descriptor `fd` and
// hands each to `take`: its watch, its mask and the name it concerns (empty
// for the watched folder itself). False when the descriptor failed, so that
// its watches no longer tell anything.
bool DrainWatchEvents(
    int fd, const std::function<void(int watch, uint32_t mask, std::string_view name)>& take);

class PathWatch {
public:
    explicit PathWatch(const std::string& path);
    ~PathWatch();
    PathWatch(const PathWatch&) = delete;
    PathWatch& operator=(const PathWatch&) = delete;

    // True when the last look found the file (Confirm) and nothing that
    // could change what the path names has happened since; false means the
    // caller must look for itself.
    bool NothingMoved();
    // The same as of the last reading (or Confirm), without reading the
    // watch again.
    bool NothingMovedAsLastRead() const { return confirmed_; }
    // The caller has just looked, after NothingMoved() said to, and the path
    // names the file.
    void Confirm();

private:
    void StopWatching();

    int fd_ = -1;
    bool confirmed_ = false;
    std::map<int, std::string> names_;  // watch -> the name the path takes in that folder
};
