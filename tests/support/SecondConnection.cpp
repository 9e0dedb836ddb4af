/*
 * Gives tests direct SQL access to a database file. Each call opens a connection and closes it
 * again before returning, so none stays open between calls. Opening without the create flag makes
 * a missing file an error instead of a new empty database.
 */
#include "tests/support/SecondConnection.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

std::vector<StoredRow> QueryRows(const std::string& path, const std::string& sql)
{
    std::vector<StoredRow> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it must be closed too.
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
            // Read before the text, since asking for an integer as text may convert the value and
            // change its reported type.
            const int type = sqlite3_column_type(statement, i);
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
            // The byte count keeps zero bytes inside a value; NULL becomes an empty text, told
            // apart by its type.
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
