// Where the library database lives: below XDG_DATA_HOME (else
// $HOME/.local/share), in "Kelbrandt/Tornalux  - 1.0/". Formed afresh before
// every database operation, so vanished folders are made again.
#pragma once

#include <string>
#include <string_view>

// The product folder path ending in '/', the empty text when it does not
// exist afterwards. A missing data home is made with its parents (mode
// 0700); the maker and product folders below it one level at a time.
std::string DataFolder(const std::string& maker, const std::string& product);

// The same maker and product folders below the cache home (XDG_CACHE_HOME,
// else $HOME/.cache), made as DataFolder makes them: the program's own
// files that only save time, never in the database. The empty text when
// there is no cache home or the folder cannot be made.
std::string CacheFolder();
// Where CacheFolder() is, formed without making anything; the empty text
// when there is no cache home.
std::string UsualCacheFolder();

// DataFolder("Kelbrandt", "Tornalux  - 1.0") + "Tornalux  - 1.0.sqlite";
// the bare file name (current folder) when the folder cannot be made.
std::string DatabasePath();

// The path DatabasePath() gives whenever the product folder is there,
// formed without asking the file system: a file found at it proves the
// folders are there, so DatabasePath() would make none and give this path.
std::string UsualDatabasePath();

// path == UsualDatabasePath(), without forming it: asked before every
// insert of an import.
bool IsUsualDatabasePath(std::string_view path);
