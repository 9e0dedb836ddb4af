// The insert batch: the songs kept for the slot's connection, written in one
// transaction when it commits.
#include "store/InsertBatch.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/GlobalState.h"
#include "core/PendingSongs.h"
#include "core/SongRecord.h"
#include "store/DatabaseSlot.h"
#include "store/MusicDatabase.h"
#include "store/MusicStatements.h"

namespace {

// Texts are viewed, not copied: what `row` points into must outlive the
// statement.
std::array<SqlValue, 10> RowValues(const PendingSongs::Row& row)
{
    return {row.FileName, row.FolderPath,     row.Format,         row.Title, row.Artist,
            row.Album,    int64_t{row.Likes}, int64_t{row.Genre}, row.Year,  row.Comment};
}

// The whole batch in one transaction; false when a step failed.
bool StoreBatch(MusicDatabase& database, const PendingSongs& songs)
{
    if (!database.Execute("BEGIN"))
        return false;
    bool stored = true;
    songs.ForEach([&](const PendingSongs::Row& row) {
        stored = stored && database.Execute(InsertSongSql, RowValues(row));
    });
    return stored && database.Execute("COMMIT");
}

// Without a transaction each song is committed, or fails, on its own. The
// boxes come after the last song: a box paints the window, and no row it
// shows may still wait to be stored. The batch leaves the state first, as
// every box commits pending inserts and must find none.
void RollBackAndReplay(GlobalState& state, MusicDatabase& database)
{
    const PendingSongs songs = std::exchange(state.PendingInserts, {});
    if (database.InTransaction())
        database.Execute("ROLLBACK");
    std::vector<std::string> failures;
    songs.ForEach([&](const PendingSongs::Row& row) {
        if (!database.Execute(InsertSongSql, RowValues(row)))
            failures.push_back(database.ErrorMessage());
    });
    for (const std::string& message : failures)
        ShowQueryError(state, message);
}

}  // namespace

void AddToBatch(GlobalState& state, MusicDatabase& database, const SongRecord& record)
{
    RegisterStoreHooks(state);
    // Another batch's transaction is open (deletes): the song is stored in
    // it at once, as any other statement would be.
    if (state.PendingInserts.Empty() && database.InTransaction()) {
        ExecuteStatement(state, database, InsertSongSql, RowValues(PendingSongs::RowOf(record)));
        return;
    }
    state.PendingInserts.Add(record);
}

void CommitPendingInserts(GlobalState& state)
{
    if (state.PendingInserts.Empty())
        return;
    MusicDatabase* database = state.Database.get();
    if (database == nullptr) {
        // Dropped without CloseDatabase, which would have committed.
        state.PendingInserts.Clear();
        return;
    }
    if (!StoreBatch(*database, state.PendingInserts)) {
        RollBackAndReplay(state, *database);
        return;
    }
    state.PendingInserts.Clear();
    if (database->CheckpointDue())
        database->Checkpoint();
}

void RegisterStoreHooks(GlobalState& state)
{
    state.BeforePaint = CommitPendingInserts;
    state.BeforeIdle = StoreInTheFile;
}

void StoreInTheFile(GlobalState& state)
{
    CommitPendingInserts(state);
    if (state.Database)
        state.Database->Checkpoint();
}
