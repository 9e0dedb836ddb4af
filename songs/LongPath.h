// Paths past what the system takes in one call: a folder tree can be deeper
// than PATH_MAX bytes, and the walk still lists it, a piece of the path at a
// time, so that the scan can tell how many song files it leaves out there.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

// True when the system cannot open the file by this path: the path is
// PATH_MAX bytes or more, or its last name is longer than NAME_MAX.
bool IsTooLongToOpen(std::string_view folderPath, std::string_view name);

// open() and stat() for a path of any length: the leading folders are
// opened in pieces shorter than PATH_MAX. -1 (and errno) as they give.
int OpenAnyLength(const std::string& path, int flags);
int StatAnyLength(const std::string& path, struct stat& status);
