/*
 * Prepares the state and database each store test runs on, and looks into that database from
 * outside the store. QueryRows and RunSql open and close their own connection per call, without
 * the create flag, so a missing database is a failure and not a new empty file. LibraryLoadFixture
 * runs the StoreFixture steps first, since creating the database works on the state they fill.
 */
#include "tests/store/StoreFixture.h"

#include <sqlite3.h>

#include "engine/ManualOutput.h"
#include "store/DatabaseSlot.h"
#include "store/MusicTable.h"

std::vector<StoredRow> QueryRows(const std::string& path, const std::string& sql)
{
    std::vector<StoredRow> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, so it has to be closed here
        // too.
        sqlite3_close(db);
        ADD_FAILURE() << "cannot open " << path;
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        ADD_FAILURE() << sqlite3_errmsg(db);
    while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
        StoredRow row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            // The type is read before the text, because sqlite3_column_text may convert the value
            // and leave its type undefined.
            const int type = sqlite3_column_type(statement, i);
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
            row.push_back(
                {type, text ? std::string(text, sqlite3_column_bytes(statement, i)) : ""});
        }
        rows.push_back(row);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

bool RunSql(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

SongRecord MakeSong(const std::string& folder, const std::string& file, int likes)
{
    SongRecord song;
    song.FolderPath = folder;
    song.FileName = file;
    // "a.b.mp3" gives "mp3"; without a dot, npos + 1 wraps to 0 and the whole name becomes the
    // format.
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
    state.Gadgets.ActivityText = &activity;
    CreateDatabase(state);
}

void LibraryLoadFixture::TearDown()
{
    StoreFixture::TearDown();
    BASS_Free();
}
