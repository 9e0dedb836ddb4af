// A connection of the test's own to a database file, independent of the
// store's: to look at what the store wrote, or to change the file behind
// its back.
#pragma once

#include <string>
#include <vector>

// One stored value with its SQLite storage class (SQLITE_INTEGER, SQLITE_TEXT...).
struct StoredValue {
    int Type = 0;
    std::string Text;
    bool operator==(const StoredValue&) const = default;
};
using StoredRow = std::vector<StoredValue>;

// Runs `sql` on its own connection to `path` and returns every row.
std::vector<StoredRow> QueryRows(const std::string& path, const std::string& sql);
// Runs `sql` (no rows expected) on its own connection; false on failure.
bool RunSql(const std::string& path, const std::string& sql);
