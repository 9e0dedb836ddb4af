#include "app/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

#include "core/ProductNames.h"

namespace {

// Opens (creating when needed) the lock file in `folder`; -1 on failure.
int OpenLockFile(const std::string& folder, std::string& path)
{
    if (folder.empty())
        return -1;
    path = folder + "/" + ProductTitle + ".lock";
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

// A private per-user folder below the temp folder, for when there is no
// usable runtime folder.
std::string PrivateTempFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tornalux-" +
                         std::to_string(::getuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat info {};
    // Someone else's folder of that name must not decide for us.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return {};
    return folder;
}

}  // namespace

SingleInstance::SingleInstance()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    fd_ = OpenLockFile(runtime != nullptr ? runtime : "", path_);
    if (fd_ < 0)
        fd_ = OpenLockFile(PrivateTempFolder(), path_);
    if (fd_ < 0) {
        // Nowhere to keep a lock: better to run than to refuse forever.
        acquired_ = true;
        return;
    }
    // Only a lock held elsewhere means another instance; a file system
    // without locks must not keep the program from starting.
    acquired_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

SingleInstance::~SingleInstance()
{
    if (fd_ >= 0)
        ::close(fd_);
}
