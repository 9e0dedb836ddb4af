// The one connection slot and the statement failure box.
#include "store/DatabaseSlot.h"

#include <unistd.h>

#include <cerrno>

#include <QString>

#include "core/GlobalState.h"
#include "store/DataFolder.h"
#include "store/InsertBatch.h"

MusicDatabase* OpenDatabaseForInsert(GlobalState& state)
{
    // The kept connection's file still at the usual path proves the folders
    // are there, so forming DatabasePath() (and looking for its folders)
    // would give that same path: one file-system query per statement.
    if (state.Database && !state.Database->ReadOnly()) {
        const std::string usual = UsualDatabasePath();
        if (state.Database->Path() == usual && state.Database->NamesSameFile(usual))
            return state.Database.get();
    }
    const std::string path = DatabasePath();
    if (state.Database && state.Database->Path() == path && !state.Database->ReadOnly() &&
        state.Database->NamesSameFile(path))
        return state.Database.get();
    // The old connection goes first: its close may still tidy its own journal.
    CloseDatabase(state);
    std::unique_ptr<MusicDatabase> database = MusicDatabase::Open(path);
    if (!database)
        return nullptr;
    state.Database = std::move(database);
    RegisterStoreHooks(state);
    return state.Database.get();
}

MusicDatabase* OpenDatabase(GlobalState& state)
{
    CommitPendingInserts(state);
    return OpenDatabaseForInsert(state);
}

void CloseDatabase(GlobalState& state)
{
    CommitPendingInserts(state);
    // A batch of deletes still open is kept, as its deletes were one by one.
    if (state.Database && state.Database->InTransaction())
        state.Database->Execute("COMMIT");
    state.Database.reset();
}

ImportErrorsOnce::ImportErrorsOnce(GlobalState& state)
    : state_(state), outermost_(!state.ImportQueryErrors)
{
    if (outermost_)
        state_.ImportQueryErrors.emplace();
}

ImportErrorsOnce::~ImportErrorsOnce()
{
    if (!outermost_)
        return;
    CommitPendingInserts(state_);
    state_.ImportQueryErrors.reset();
}

void ShowQueryError(GlobalState& state, const std::string& message)
{
    if (state.ImportQueryErrors && !state.ImportQueryErrors->insert(message).second)
        return;
    ShowMessage(state, QStringLiteral("Error"),
                QStringLiteral("Can't execute the query: ") + QString::fromStdString(message));
}

bool ExecuteStatement(GlobalState& state, MusicDatabase& database, const char* sql,
                      const std::vector<SqlValue>& values)
{
    if (database.Execute(sql, values))
        return true;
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
