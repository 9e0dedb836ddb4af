// Splitting a path into a shared folder and a name, and joining it again.
#include "engine/StreamPath.h"

#include <algorithm>

StreamPath::StreamPath(std::string_view path, const Folder& neighbour)
{
    const std::size_t slash = path.rfind('/');
    // The slash stays with the folder, so Full() joins without adding one: "/music/a.mp3" splits
    // into "/music/" and "a.mp3". A path with no slash gets an empty folder.
    const std::string_view folder = slash == std::string_view::npos ? std::string_view()
                                                                    : path.substr(0, slash + 1);
    const std::string_view name = path.substr(folder.size());
    if (neighbour && *neighbour == folder)
        folder_ = neighbour;
    else
        folder_ = std::make_shared<const std::string>(folder);
    // One byte more than the name, for the zero that Full() stops at.
    name_ = std::make_unique_for_overwrite<char[]>(name.size() + 1);
    std::copy(name.begin(), name.end(), name_.get());
    name_[name.size()] = '\0';
}

std::string StreamPath::Full() const
{
    std::string path = folder_ ? *folder_ : std::string();
    return name_ ? path.append(name_.get()) : path;
}
