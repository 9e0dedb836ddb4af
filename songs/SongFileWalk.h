// The order a folder scan meets its song files in: depth first, each
// folder's entries in byte order of their names, files and sub-folders
// alike. Each directory is entered once, however many links lead to it, so
// a link back up the tree cannot make the walk recurse without end. Safe on
// any thread: it only reads the file system.
#pragma once

#include <functional>
#include <string>
#include <vector>

// extensions: comma-separated lower-case items, "mp3,wma,wav,ogg".
std::vector<std::string> SplitExtensions(const std::string& extensions);

// Calls `visit(folderPath, name)` for every regular file below `folderPath`
// whose extension is one of `extensions` (any case), in scan order;
// folderPath is given ending in '/'. The walk stops when visit returns false.
void WalkSongFiles(
    const std::string& folderPath, const std::vector<std::string>& extensions,
    const std::function<bool(const std::string& folderPath, const std::string& name)>& visit);
