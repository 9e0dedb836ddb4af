// The one connection slot and the statement failure box.
#include "store/DatabaseSlot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QString>

#include "core/GlobalState.h"
#include "store/DataFolder.h"
#include "store/InsertBatch.h"

MusicDatabase* OpenDatabase(GlobalState& state)
{
    // The kept connection's file still at the usual path proves the folders
    // are there, so forming DatabasePath() (and looking for its folders)
    // would give that same path: one file-system query per statement.
    if (state.Database && !state.Database->ReadOnly()) {
        const std::string& path = state.Database->Path();
        if (IsUsualDatabasePath(path) && state.Database->NamesSameFile(path))
            return state.Database.get();
    }
    const std::string path = DatabasePath();
    if (state.Database && state.Database->Path() == path && !state.Database->ReadOnly() &&
        state.Database->NamesSameFile(path))
        return state.Database.get();
    // The old connection goes first: its close may still tidy its own journal.
    CloseDatabase(state);
    struct stat info {};
    const bool damaged =
        ::stat(path.c_str(), &info) == 0 &&
        state.DamagedDatabaseFiles.contains({uint64_t(info.st_dev), uint64_t(info.st_ino)});
    std::unique_ptr<MusicDatabase> database = MusicDatabase::Open(path, damaged);
    if (!database)
        return nullptr;
    state.Database = std::move(database);
    // Its schema found damaged as it opened: said once, and written no more.
    if (NoteIfDamaged(state, *state.Database))
        ShowQueryError(state, state.Database->ErrorMessage());
    return state.Database.get();
}

void CloseDatabase(GlobalState& state)
{
    CommitOpenBatch(state);
    // A batch of deletes still open is kept, as its deletes were one by one;
    // on a damaged file it is taken back.
    if (state.Database && state.Database->InTransaction())
        state.Database->Execute(IsDamaged(state, *state.Database) ? "ROLLBACK" : "COMMIT");
    if (state.Database && !state.Database->NamesSameFile(state.Database->Path()))
        state.Database->LeavePath();
    state.Database.reset();
}

void CheckpointDatabase(GlobalState& state)
{
    if (state.Database)
        state.Database->Checkpoint();
}

DatabaseErrorsOnce::DatabaseErrorsOnce(GlobalState& state)
    : state_(state), outermost_(!state.ShownDatabaseErrors)
{
    if (outermost_)
        state_.ShownDatabaseErrors.emplace();
}

DatabaseErrorsOnce::~DatabaseErrorsOnce()
{
    if (outermost_)
        state_.ShownDatabaseErrors.reset();
}

namespace {

// False when a DatabaseErrorsOnce is running and has shown this text already.
bool FirstTimeShown(GlobalState& state, const QString& text)
{
    return !state.ShownDatabaseErrors ||
           state.ShownDatabaseErrors->insert(text.toStdString()).second;
}

}  // namespace

void ShowQueryError(GlobalState& state, const std::string& message)
{
    const QString text =
        QStringLiteral("Can't execute the query: ") + QString::fromStdString(message);
    if (FirstTimeShown(state, text))
        ShowMessage(state, QStringLiteral("Error"), text);
}

void ShowCantOpenDatabase(GlobalState& state)
{
    const QString text = QStringLiteral("Can't open database !");
    if (FirstTimeShown(state, text))
        ShowMessage(state, text);
}

bool IsDamaged(const GlobalState& state, const MusicDatabase& database)
{
    return state.DamagedDatabaseFiles.contains(database.File());
}

bool NoteIfDamaged(GlobalState& state, MusicDatabase& database)
{
    if (!database.FailedForDamage())
        return false;
    state.DamagedDatabaseFiles.insert(database.File());
    database.StopWriting();
    return true;
}

bool ExecuteStatement(GlobalState& state, MusicDatabase& database, const char* sql,
                      std::span<const SqlValue> values)
{
    if (IsDamaged(state, database))
        return false;
    if (database.Execute(sql, values))
        return true;
    NoteIfDamaged(state, database);
    ShowQueryError(state, database.ErrorMessage());
    return false;
}

void RemoveJournalFiles(const std::string& path)
{
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        ::unlink((path + suffix).c_str());
}

void DeleteDatabaseFile(GlobalState& state)
{
    // Closing checkpoints the WAL into the file before the file goes.
    CloseDatabase(state);
    const std::string path = DatabasePath();
    if (::unlink(path.c_str()) == 0 || errno == ENOENT)
        RemoveJournalFiles(path);
}
