// inotify watches on the folders along a path, each for the one name the
// path goes through there, and the reading of their events: the folder
// scan's tree watch (songs/TreeWatch.h) uses them for the folders above its
// tree.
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
