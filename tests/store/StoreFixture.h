// A fresh data home, recording dialogs and a global state per test, and a
// second, independent connection to look at what the store wrote.
#pragma once

#include <gtest/gtest.h>

#include <QLabel>

#include <string>

#include "core/SongRecord.h"
#include "store/DriveAway.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SecondConnection.h"
#include "tests/support/TempFolder.h"
#include "ui/WindowState.h"

SongRecord MakeSong(const std::string& folder, const std::string& file, int likes = 0);

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string Path() const;  // the database path under the test's data home

    ScopedDataHome home;
    RecordingDialogs dialogs;
    WindowState state;  // a window's: the checkpoint test runs the main loop
};

// The same with the engine over its manual output, an activity text and the
// Music table made: what loading the library needs.
class LibraryLoadFixture : public StoreFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    QLabel activity;
    // The load's fstab and mounts: empty unless a test writes them, and no
    // removable drives' folders, whatever this machine mounts.
    TempFolder drives;
    DriveTables driveTables;
};
