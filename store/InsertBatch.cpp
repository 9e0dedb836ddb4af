// The insert batch: one open transaction on the slot's connection and the
// songs stored in it, kept until it commits.
#include "store/InsertBatch.h"

#include <array>
#include <string>
#include <vector>

#include "core/GlobalState.h"
#include "core/SongRecord.h"
#include "store/DatabaseSlot.h"
#include "store/MusicDatabase.h"
#include "store/MusicStatements.h"

namespace {

// Texts are viewed, not copied: `record` must outlive the statement.
std::array<SqlValue, 10> RowValues(const SongRecord& record)
{
    return {record.FileName,       record.FolderPath,     record.Format,
            record.Title.Text(),   record.Artist.Text(),  record.Album.Text(),
            int64_t{record.Likes}, int64_t{record.Genre}, record.Year.Text(),
            record.Comment.Text()};
}

// Without a transaction each song is committed, or fails, on its own. The
// boxes come after the last song: a box paints the window, and no row it
// shows may still wait to be stored. The batch leaves the state first, as
// every box commits pending inserts and must find none.
void RollBackAndReplay(GlobalState& state, MusicDatabase& database)
{
    const std::vector<SongRecord> songs = state.PendingInserts.Records();
    state.PendingInserts.Clear();
    if (database.InTransaction())
        database.Execute("ROLLBACK");
    std::vector<std::string> failures;
    for (const SongRecord& song : songs)
        if (!database.Execute(InsertSongSql, RowValues(song)))
            failures.push_back(database.ErrorMessage());
    for (const std::string& message : failures)
        ShowQueryError(state, message);
}

}  // namespace

void AddToBatch(GlobalState& state, MusicDatabase& database, const SongRecord& record)
{
    RegisterStoreHooks(state);
    if (state.PendingInserts.Empty() && !database.Execute("BEGIN")) {
        ExecuteStatement(state, database, InsertSongSql, RowValues(record));
        return;
    }
    state.PendingInserts.Add(record);
    if (!database.Execute(InsertSongSql, RowValues(record)))
        RollBackAndReplay(state, database);
}

void CommitPendingInserts(GlobalState& state)
{
    if (state.PendingInserts.Empty())
        return;
    MusicDatabase* database = state.Database.get();
    if (database == nullptr) {
        // Dropped without CloseDatabase, which would have committed; its
        // transaction went with it.
        state.PendingInserts.Clear();
        return;
    }
    if (database->Execute("COMMIT")) {
        state.PendingInserts.Clear();
        if (database->CheckpointDue())
            database->Checkpoint();
        return;
    }
    RollBackAndReplay(state, *database);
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
