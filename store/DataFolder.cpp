// Where the library database lives: the data home with its parents, then the
// maker and product folders one level at a time.
#include "store/DataFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "core/ProductNames.h"

namespace {

bool IsDirectory(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Only the last level is made; its result is not looked at, the caller
// checks whether the folder is there afterwards.
void MakeFolder(std::string path)
{
    while (!path.empty() && (path.back() == ' ' || path.back() == '/'))
        path.pop_back();
    if (!path.empty())
        ::mkdir(path.c_str(), 0777);
}

void EnsureFolder(const std::string& path)
{
    if (!IsDirectory(path))
        MakeFolder(path);
}

// The data home is often missing on a new account; the base directory rules
// ask for it to be made, parents included, private to the user (0700).
// Folders that exist already keep their permissions.
void MakeFolderWithParents(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string level = path.substr(0, slash);
        if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST)
            return;
    }
}

std::string WithSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

// The folder named by `variable`, else `belowHome` in $HOME, else the empty text.
std::string HomeFolder(const char* variable, const char* belowHome)
{
    const char* named = std::getenv(variable);
    if (named != nullptr && *named != '\0')
        return WithSlash(named);
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0')
        return WithSlash(home) + belowHome;
    return {};
}

// XDG_DATA_HOME, else $HOME/.local/share, else the root folder.
std::string BaseFolder()
{
    std::string base = HomeFolder("XDG_DATA_HOME", ".local/share/");
    return base.empty() ? "/" : base;
}

// XDG_CACHE_HOME, else $HOME/.cache; without either there is no cache.
std::string CacheBaseFolder()
{
    return HomeFolder("XDG_CACHE_HOME", ".cache/");
}

std::string ProductFolder(const std::string& base, const std::string& maker,
                          const std::string& product)
{
    return base + (maker.empty() ? "" : maker + "/") + product + "/";
}

// The product folder below `base`, made as DataFolder says.
std::string MadeProductFolder(std::string base, const std::string& maker,
                              const std::string& product)
{
    // Asked before every statement: when the product folder is there, the
    // maker folder around it is too, and one query is enough.
    if (std::string existing = ProductFolder(base, maker, product); IsDirectory(existing))
        return existing;
    if (!IsDirectory(base))
        MakeFolderWithParents(base);
    if (!maker.empty()) {
        base += maker + "/";
        EnsureFolder(base);
    }
    const std::string productFolder = base + product + "/";
    EnsureFolder(productFolder);
    return IsDirectory(productFolder) ? productFolder : std::string();
}

}  // namespace

std::string DataFolder(const std::string& maker, const std::string& product)
{
    return MadeProductFolder(BaseFolder(), maker, product);
}

std::string CacheFolder()
{
    const std::string base = CacheBaseFolder();
    return base.empty() ? std::string() : MadeProductFolder(base, MakerName, ProductTitle);
}

std::string UsualCacheFolder()
{
    const std::string base = CacheBaseFolder();
    return base.empty() ? std::string() : ProductFolder(base, MakerName, ProductTitle);
}

std::string DatabasePath()
{
    return DataFolder(MakerName, ProductTitle) + DatabaseFileName;
}

std::string UsualDatabasePath()
{
    return ProductFolder(BaseFolder(), MakerName, ProductTitle) + DatabaseFileName;
}

namespace {

// Takes `piece` off the front of `rest`, when it is there.
bool TakeFront(std::string_view& rest, std::string_view piece)
{
    if (!rest.starts_with(piece))
        return false;
    rest.remove_prefix(piece.size());
    return true;
}

// As WithSlash(folder) does.
bool TakeFolder(std::string_view& rest, std::string_view folder)
{
    return TakeFront(rest, folder) && (folder.ends_with('/') || TakeFront(rest, "/"));
}

}  // namespace

bool IsUsualDatabasePath(std::string_view path)
{
    // BaseFolder(), then ProductFolder(), then the file name, piece by piece.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (dataHome != nullptr && *dataHome != '\0') {
        if (!TakeFolder(path, dataHome))
            return false;
    } else if (home != nullptr && *home != '\0') {
        if (!TakeFolder(path, home) || !TakeFront(path, ".local/share/"))
            return false;
    } else if (!TakeFront(path, "/")) {
        return false;
    }
    const std::string_view maker = MakerName;
    if (!maker.empty() && !(TakeFront(path, maker) && TakeFront(path, "/")))
        return false;
    return TakeFront(path, ProductTitle) && TakeFront(path, "/") &&
           TakeFront(path, DatabaseFileName) && path.empty();
}
