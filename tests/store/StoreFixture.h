// A fresh data home, recording dialogs and a global state per test, and a
// second, independent connection to look at what the store wrote.
#pragma once

#include <gtest/gtest.h>

#include <QLabel>

#include <string>
#include <vector>

#include "core/GlobalState.h"
#include "core/SongRecord.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TempFolder.h"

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

SongRecord MakeSong(const std::string& folder, const std::string& file, int likes = 0);

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string Path() const;  // the database path under the test's data home

    ScopedDataHome home;
    RecordingDialogs dialogs;
    GlobalState state;
};

// The same with the engine over its manual output, an activity text and the
// Music table made: what loading the library needs.
class LibraryLoadFixture : public StoreFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    QLabel activity;
};
