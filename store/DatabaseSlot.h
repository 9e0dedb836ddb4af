// The program's one database connection slot (GlobalState::Database): opened
// at DatabasePath() before each operation, reused while that path still
// names the same file, and reported in the program's message boxes.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "store/MusicDatabase.h"

struct GlobalState;

// The connection to the file at DatabasePath(), formed afresh. A kept
// connection is reused only while the path names the file it opened;
// otherwise it is closed and the file opened anew. nullptr (and no
// connection in the slot) when that fails; the caller reports it. Opening
// commits nothing: a statement that must find an import's songs commits
// its batch first (store/MusicTable.h).
MusicDatabase* OpenDatabase(GlobalState& state);

// Commits the open insert batch (store/InsertBatch.h), then closes the
// slot's connection, if any. The connection is let go only through here.
void CloseDatabase(GlobalState& state);

// Copies what the connection committed from its -wal file into the database
// file itself, so that a copy of that one file (a backup) holds every
// committed song. Costs nothing when nothing was written since the last
// time. The main loop calls it before the program idles.
void CheckpointDatabase(GlobalState& state);

// The box of a failed statement: titled "Error", with "Can't execute the
// query: " and SQLite's message.
void ShowQueryError(GlobalState& state, const std::string& message);

// The box of a database that cannot be opened: "Can't open database !".
void ShowCantOpenDatabase(GlobalState& state);

// An operation over many songs (an import, or deleting a whole list) for the
// database error boxes: while it lasts each error text is shown once,
// however many songs fail with it: a disk that fills fails every song that
// follows, a database file that went away fails every one. An import's
// insert batch ends inside it, so the failures of its commit belong to it
// too.
class DatabaseErrorsOnce {
public:
    explicit DatabaseErrorsOnce(GlobalState& state);
    ~DatabaseErrorsOnce();
    DatabaseErrorsOnce(const DatabaseErrorsOnce&) = delete;
    DatabaseErrorsOnce& operator=(const DatabaseErrorsOnce&) = delete;

private:
    GlobalState& state_;
    bool outermost_;
};

// Whether SQLite has called the connection's file damaged during this run.
// Such a file is left as it is, so that a user or a tool can recover it: no
// statement writes to it any more, and the slot opens it read-only. A
// different file put at the path later is used as usual.
bool IsDamaged(const GlobalState& state, const MusicDatabase& database);

// After a failure of `database`: when SQLite found its file damaged, keeps
// that for the rest of the run and stops the connection writing. Whether it
// did.
bool NoteIfDamaged(GlobalState& state, MusicDatabase& database);

// Runs one statement; on failure shows ShowQueryError's box and returns
// false. Nothing is run on a damaged file: false, without a box (the
// failure that found the damage had its box).
bool ExecuteStatement(GlobalState& state, MusicDatabase& database, const char* sql,
                      std::span<const SqlValue> values);
inline bool ExecuteStatement(GlobalState& state, MusicDatabase& database, const char* sql,
                             std::initializer_list<SqlValue> values = {})
{
    return ExecuteStatement(state, database, sql,
                            std::span<const SqlValue>(values.begin(), values.size()));
}

// For "reset db": closes the connection and deletes the file at
// DatabasePath() together with its journal files (-wal, -shm, -journal).
// The journals go only once the database file itself is gone, so a file
// that cannot be deleted keeps everything it holds.
void DeleteDatabaseFile(GlobalState& state);

// Deletes leftover journal files of a database that is no longer there, so
// a new file at `path` cannot have an old journal replayed into it.
void RemoveJournalFiles(const std::string& path);
