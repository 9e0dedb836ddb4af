// The program's one database connection slot (GlobalState::Database): opened
// at DatabasePath() before each operation, reused while that path still
// names the same file, and reported in the program's message boxes.
#pragma once

#include <string>
#include <vector>

#include "store/MusicDatabase.h"

struct GlobalState;

// The connection to the file at DatabasePath(), formed afresh. A kept
// connection is reused only while the path names the file it opened;
// otherwise it is closed and the file opened anew. nullptr (and no
// connection in the slot) when that fails; the caller reports it.
MusicDatabase* OpenDatabase(GlobalState& state);

// Closes the slot's connection, if any.
void CloseDatabase(GlobalState& state);

// Runs one statement; on failure shows the box titled "Error" with
// "Can't execute the query: " and SQLite's message, and returns false.
bool ExecuteStatement(GlobalState& state, MusicDatabase& database, const char* sql,
                      const std::vector<SqlValue>& values = {});

// For "reset db": closes the connection and deletes the file at
// DatabasePath() together with its journal files (-wal, -shm, -journal).
// The journals go only once the database file itself is gone, so a file
// that cannot be deleted keeps everything it holds.
void DeleteDatabaseFile(GlobalState& state);

// Deletes leftover journal files of a database that is no longer there, so
// a new file at `path` cannot have an old journal replayed into it.
void RemoveJournalFiles(const std::string& path);
