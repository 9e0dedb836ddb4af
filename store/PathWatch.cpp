// The inotify watches along a path.
#include "store/PathWatch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Sets one inotify watch for each folder along a path and turns the raw event bytes back into
// calls. The caller owns the descriptor and the map: WatchNamesAlong files each name under its
// watch number, and DrainWatchEvents passes out those same numbers, so an event can be matched to
// the name expected there. Neither function removes a watch, so those set before a failure stay on
// the descriptor.
constexpr uint32_t FolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                  IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;

}  // namespace

bool WatchNamesAlong(int fd, const std::string& path, std::map<int, std::string>& names)
{
    // "/a/b/file": "/" for "a", "/a" for "b", "/a/b" for "file".
    std::size_t slash = 0;
    while (slash != std::string::npos) {
        const std::size_t next = path.find('/', slash + 1);
        const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
        const std::string name = path.substr(
            slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
        struct stat info {};
        const bool plainFolder = ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        // The flags make the kernel refuse a link or non-folder that took the folder's place after
        // lstat looked.
        const int watch = plainFolder ? inotify_add_watch(fd, folder.c_str(), FolderEvents) : -1;
        if (watch < 0 || name.empty() || name == "." || name == "..")
            return false;
        names[watch] = name;
        slash = next;
    }
    return true;
}

bool DrainWatchEvents(
    int fd, const std::function<void(int watch, uint32_t mask, std::string_view name)>& take)
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN)
            return true;
        if (got <= 0)
            return false;
        // A read returns whole events only, so none is split across two buffers.
        for (ssize_t at = 0; at < got;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            // The name is padded with zero bytes to its length.
            const std::string_view name =
                event.len > 0 ? std::string_view(buffer + at + sizeof event) : std::string_view();
            take(event.wd, event.mask, name);
            // The length counts the padding too, so this lands on the next event's header.
            at += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
}
