// Long paths opened piece by piece, each piece relative to the folder before.
#include "songs/LongPath.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace {

// The descriptor of the folder that holds the path's last part, and where
// that part starts: the part is shorter than PATH_MAX. AT_FDCWD when the
// path is short already; -1 when a piece cannot be opened.
class LeadingFolders {
public:
    explicit LeadingFolders(const std::string& path)
    {
        while (path.size() - restAt_ >= PATH_MAX) {
            // The longest piece ending in '/' that still fits, '/' and NUL included.
            const std::size_t slash = path.rfind('/', restAt_ + PATH_MAX - 2);
            if (slash == std::string::npos || slash < restAt_) {
                Fail(ENAMETOOLONG);
                return;
            }
            const std::string piece = path.substr(restAt_, slash + 1 - restAt_);
            const int next = ::openat(fd_, piece.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (next < 0) {
                Fail(errno);
                return;
            }
            Close();
            fd_ = next;
            restAt_ = slash + 1;
        }
        rest_ = restAt_ == path.size() ? std::string(".") : path.substr(restAt_);
    }
    ~LeadingFolders() { Close(); }
    LeadingFolders(const LeadingFolders&) = delete;
    LeadingFolders& operator=(const LeadingFolders&) = delete;

    bool Opened() const { return fd_ != -1; }
    int Descriptor() const { return fd_; }
    const char* Rest() const { return rest_.c_str(); }

private:
    void Close()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    void Fail(int error)
    {
        Close();
        fd_ = -1;
        errno = error;
    }

    int fd_ = AT_FDCWD;
    std::size_t restAt_ = 0;
    std::string rest_;
};

}  // namespace

bool IsTooLongToOpen(std::string_view folderPath, std::string_view name)
{
    return folderPath.size() + name.size() >= PATH_MAX || name.size() > NAME_MAX;
}

int OpenAnyLength(const std::string& path, int flags)
{
    if (path.size() < PATH_MAX)
        return ::open(path.c_str(), flags);
    const LeadingFolders folders(path);
    return folders.Opened() ? ::openat(folders.Descriptor(), folders.Rest(), flags) : -1;
}

int StatAnyLength(const std::string& path, struct stat& status)
{
    if (path.size() < PATH_MAX)
        return ::stat(path.c_str(), &status);
    const LeadingFolders folders(path);
    return folders.Opened() ? ::fstatat(folders.Descriptor(), folders.Rest(), &status, 0) : -1;
}
