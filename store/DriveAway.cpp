// Telling a drive that is away from a folder that was deleted.
#include "store/DriveAway.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

namespace {

// Holds the tables last given to UseDriveTables; while it is empty, CurrentDriveTables builds the
// system's afresh on each call.
std::optional<DriveTables>& ChosenTables()
{
    static std::optional<DriveTables> tables;
    return tables;
}

// Without a trailing slash, but "/" stays.
std::string Trimmed(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// fstab and mounts write a space in a path as \040, and so on.
std::string Unescaped(const std::string& field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A first digit of at most 3 keeps the value within one byte (\377 is 255). For \040 the
        // sum is 0 * 64 + 4 * 8 + 0 = 32, a space. A backslash without three such digits after it
        // is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
            field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
            field[i + 3] >= '0' && field[i + 3] <= '7') {
            out += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// The mount points (second field) of a table in the fstab form.
std::set<std::string> MountPoints(const std::string& file)
{
    std::set<std::string> points;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string device, point;
        // Blank lines and lines of one field fail the extraction; a file that cannot be opened
        // gives an empty set.
        if (!(fields >> device >> point) || device[0] == '#')
            continue;
        // Decoded only after the line is split, since a decoded space would cut the path in two.
        points.insert(Trimmed(Unescaped(point)));
    }
    return points;
}

// The password database comes first, then USER; when both fail the empty text makes
// SystemDriveTables leave out the per-user folders.
std::string UserName()
{
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_name != nullptr)
        return user->pw_name;
    const char* name = std::getenv("USER");
    return name != nullptr ? name : "";
}

// An unreadable folder counts as empty: nothing shows the song was deleted.
bool IsEmptyFolder(const std::string& path)
{
    DIR* folder = ::opendir(path.c_str());
    if (folder == nullptr)
        return true;
    bool empty = true;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            empty = false;
            break;
        }
    }
    ::closedir(folder);
    return empty;
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The nearest folder above `path` that exists ("/" at the last).
std::string NearestFolder(std::string path)
{
    path = Trimmed(std::move(path));
    while (path != "/") {
        // Cut before the first test, so `path` itself is never the answer. With only /mnt present,
        // /mnt/disk/a.mp3 is cut to /mnt/disk, then to /mnt, which is returned.
        const std::size_t slash = path.rfind('/');
        path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
        if (IsFolder(path))
            return path;
    }
    return path;
}

}  // namespace

DriveTables SystemDriveTables()
{
    DriveTables tables;
    const std::string user = UserName();
    tables.RemovableRoots = {"/media", "/mnt"};
    if (!user.empty()) {
        tables.RemovableRoots.push_back("/media/" + user);
        tables.RemovableRoots.push_back("/run/media/" + user);
    }
    return tables;
}

void UseDriveTables(std::optional<DriveTables> tables)
{
    ChosenTables() = std::move(tables);
}

DriveTables CurrentDriveTables()
{
    return ChosenTables() ? *ChosenTables() : SystemDriveTables();
}

// When the mounts table cannot be read, every fstab point counts as unmounted, so songs lean
// towards being kept.
void DriveAwayCheck::ReadTables()
{
    read_ = true;
    const std::set<std::string> mounted = MountPoints(tables_.Mounts);
    for (const std::string& point : MountPoints(tables_.Fstab))
        if (!mounted.contains(point))
            unmounted_.insert(point);
    // IsAway compares whole texts with NearestFolder's result, which has no trailing slash.
    for (std::string& root : tables_.RemovableRoots)
        root = Trimmed(std::move(root));
}

// With /mnt/disk gone, /mnt/disk/a.mp3 leads to /mnt, a removable root, so it is away even if /mnt
// holds other folders. A song missing from an ordinary folder that still has other entries gives
// false.
bool DriveAwayCheck::IsAway(const std::string& missingPath)
{
    const std::string folder = NearestFolder(missingPath);
    if (IsEmptyFolder(folder))
        return true;
    if (!read_)
        ReadTables();
    // Reached only for a folder with entries: files may lie in a mount point beneath the absent
    // drive.
    if (unmounted_.contains(folder))
        return true;
    for (const std::string& root : tables_.RemovableRoots)
        if (root == folder)
            return true;
    return false;
}
