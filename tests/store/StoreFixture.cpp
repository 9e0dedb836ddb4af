/*
 * Builds and takes down what store tests run on: the derived fixture adds the engine, drive tables
 * and database to the base's state, and lets go of tables and engine only once the base has closed
 * the database.
 */
#include "tests/store/StoreFixture.h"

#include "engine/ManualOutput.h"
#include "store/DatabaseSlot.h"
#include "store/MusicTable.h"
#include "store/ProbeCache.h"
#include "ui/LabelLine.h"

SongRecord MakeSong(const std::string& folder, const std::string& file, int likes)
{
    SongRecord song;
    song.FolderPath = folder;
    song.FileName = file;
    // Takes what follows the last dot, "wav" for "one.wav"; without a dot, npos + 1 wraps to 0 and
    // the whole name is used.
    song.Format = file.substr(file.rfind('.') + 1);
    song.Likes = likes;
    return song;
}

void StoreFixture::SetUp()
{
    state.SetStartValues();
    state.Dialogs = &dialogs;
}

void StoreFixture::TearDown()
{
    CloseDatabase(state);
}

std::string StoreFixture::Path() const
{
    return home.Path() + "Kelbrandt/Tornalux  - 1.0/Tornalux  - 1.0.sqlite";
}

void LibraryLoadFixture::SetUp()
{
    StoreFixture::SetUp();
    ASSERT_TRUE(EngineInitManual(44100));
    state.Seams.ActivityText = new LabelLine(&activity);
    driveTables.Fstab = drives / "fstab";
    driveTables.Mounts = drives / "mounts";
    UseDriveTables(driveTables);
    CreateDatabase(state);
}

void LibraryLoadFixture::TearDown()
{
    // A load's cache write is done before the test's folders go.
    FinishProbeCacheWrites();
    StoreFixture::TearDown();
    UseDriveTables(std::nullopt);
    BASS_Free();
}
