// The stamp is taken before the file is read: a change made while or after
// it is read changes the file's times (or its identity), so the later check
// sends such a file back to be probed again.
#include "engine/ProbeAhead.h"

#include <sys/stat.h>

#include "engine/HeadTailFile.h"

namespace {

int64_t Nanoseconds(const timespec& time)
{
    return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

FileStamp StampOf(const struct stat& info)
{
    return {info.st_dev,
            info.st_ino,
            static_cast<int64_t>(info.st_size),
            Nanoseconds(info.st_mtim),
            Nanoseconds(info.st_ctim)};
}

}  // namespace

bool StampFile(const std::string& path, FileStamp& stamp)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    stamp = StampOf(info);
    return true;
}

ProbedFile ProbeAhead(const std::string& path)
{
    // Stamped from the opened file itself, before it is read: one look at
    // the path instead of two. A file that cannot be opened is left to the
    // caller, which tries it again and gets the error itself.
    ProbedFile probed;
    struct stat info {};
    HeadTailFile file(path, &info);
    if (!file.IsOpen())
        return probed;
    probed.Stamp = StampOf(info);
    probed.Result = ProbeSongBytes(file, path);
    probed.Probed = true;
    return probed;
}

bool StillAsStamped(const std::string& path, const FileStamp& stamp)
{
    FileStamp now;
    return StampFile(path, now) && now == stamp;
}
