// The statements that change the Music table, each on the slot's connection
// at the current DatabasePath(), with the program's boxes on failure.
#include "store/MusicTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>

#include "core/GlobalState.h"
#include "core/SongRecord.h"
#include "store/DataFolder.h"
#include "store/DatabaseSlot.h"
#include "store/InsertBatch.h"
#include "store/MusicStatements.h"

namespace {

MusicDatabase* Reported(GlobalState& state, MusicDatabase* database)
{
    if (database == nullptr)
        ShowCantOpenDatabase(state);
    return database;
}

// For every statement but a batch's own inserts: the open batch is
// committed first, so that the statement finds every song added before it.
MusicDatabase* CommitBatchAndOpen(GlobalState& state)
{
    CommitOpenBatch(state);
    return Reported(state, OpenDatabase(state));
}

}  // namespace

void CreateDatabase(GlobalState& state)
{
    const std::string path = DatabasePath();
    struct stat info {};
    // Anything already there, even a directory, is left alone.
    if (::stat(path.c_str(), &info) == 0)
        return;
    CloseDatabase(state);
    RemoveJournalFiles(path);
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file < 0) {
        ShowMessage(state, QStringLiteral("Can't create the database file !"));
        return;
    }
    // A new file may get the inode of a damaged one deleted before it.
    struct stat made {};
    if (::fstat(file, &made) == 0)
        state.DamagedDatabaseFiles.erase({uint64_t(made.st_dev), uint64_t(made.st_ino)});
    ::close(file);
    MusicDatabase* database = CommitBatchAndOpen(state);
    if (database == nullptr)
        return;
    if (ExecuteStatement(state, *database, CreateMusicTableSql))
        database->EnsureSongIndex();
}

void InsertSong(GlobalState& state, const SongRecord& record)
{
    InsertBatch one(state);
    one.Add(record);
}

void DeleteSongRows(GlobalState& state, const SongRecord& record)
{
    MusicDatabase* database = CommitBatchAndOpen(state);
    if (database == nullptr)
        return;
    ExecuteStatement(state, *database, DeleteSongSql, {record.FileName, record.FolderPath});
}

SongDeleteBatch::SongDeleteBatch(GlobalState& state) : state_(state)
{
    // No box here: when the database cannot be opened, each delete says so.
    CommitOpenBatch(state);
    if (MusicDatabase* database = OpenDatabase(state);
        database != nullptr && !database->InTransaction() && !IsDamaged(state, *database))
        database->Execute("BEGIN");
}

SongDeleteBatch::~SongDeleteBatch()
{
    // The connection may have been replaced meanwhile (the file went away);
    // CloseDatabase committed the old one's deletes then.
    MusicDatabase* database = state_.Database.get();
    if (database == nullptr || !database->InTransaction())
        return;
    if (IsDamaged(state_, *database)) {
        database->Execute("ROLLBACK");
    } else if (!database->Execute("COMMIT")) {
        NoteIfDamaged(state_, *database);
        ShowQueryError(state_, database->ErrorMessage());
        database->Execute("ROLLBACK");
    }
}

void StoreLikes(GlobalState& state, const SongRecord& record)
{
    MusicDatabase* database = CommitBatchAndOpen(state);
    if (database == nullptr)
        return;
    ExecuteStatement(state, *database, StoreLikesSql,
                     {int64_t{record.Likes}, record.FileName, record.FolderPath});
}
