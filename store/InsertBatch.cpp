// The insert batch: the songs kept for the slot's connection, written in one
// transaction when it commits.
#include "store/InsertBatch.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/GlobalState.h"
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
bool StoreTogether(MusicDatabase& database, const PendingSongs& songs)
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
// messages of the songs that failed, in order.
std::vector<std::string> RollBackAndStoreOneByOne(MusicDatabase& database,
                                                  const PendingSongs& songs)
{
    if (database.InTransaction())
        database.Execute("ROLLBACK");
    std::vector<std::string> failures;
    songs.ForEach([&](const PendingSongs::Row& row) {
        if (!database.Execute(InsertSongSql, RowValues(row)))
            failures.push_back(database.ErrorMessage());
    });
    return failures;
}

}  // namespace

InsertBatch::InsertBatch(GlobalState& state)
    : state_(state), outer_(std::exchange(state.OpenInsertBatch, this))
{
    // The songs stay in the order they came.
    if (outer_ != nullptr)
        outer_->Commit();
}

InsertBatch::~InsertBatch()
{
    Commit();
    state_.OpenInsertBatch = outer_;
}

void InsertBatch::Add(const SongRecord& record)
{
    // The file is still checked song by song; the rows are written and
    // committed together.
    MusicDatabase* database = OpenDatabase(state_);
    if (database == nullptr) {
        ShowCantOpenDatabase(state_);
        return;
    }
    if (songs_.Empty() && database->InTransaction()) {
        ExecuteStatement(state_, *database, InsertSongSql,
                         RowValues(PendingSongs::RowOf(record)));
        return;
    }
    songs_.Add(record);
}

void InsertBatch::Commit()
{
    if (songs_.Empty())
        return;
    // Songs are kept only while the slot has the connection they are for:
    // closing it commits them first.
    MusicDatabase* database = state_.Database.get();
    std::vector<std::string> failures;
    if (database != nullptr && !IsDamaged(state_, *database) &&
        !StoreTogether(*database, songs_)) {
        // A damaged file gets no song more: one box, and the import's
        // later songs are not stored.
        if (NoteIfDamaged(state_, *database)) {
            failures.push_back(database->ErrorMessage());
            if (database->InTransaction())
                database->Execute("ROLLBACK");
        } else {
            failures = RollBackAndStoreOneByOne(*database, songs_);
        }
    }
    songs_.Clear();
    // The boxes come after the last song: no row a box lets the window show
    // may still wait to be stored.
    for (const std::string& message : failures)
        ShowQueryError(state_, message);
}

void CommitOpenBatch(GlobalState& state)
{
    if (state.OpenInsertBatch != nullptr)
        state.OpenInsertBatch->Commit();
}
