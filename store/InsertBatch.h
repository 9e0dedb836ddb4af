// Songs stored during an import form a batch: they are kept, and written
// to the database together in one transaction when the batch commits. One
// commit per batch instead of one per song is most of what an insert costs,
// and writing the rows in one go, rather than one between each song's other
// work, halves what is left.
//
// A batch is committed before anything can show its rows or read the
// table: before Qt paints (PollOnce, message boxes and the main loop run
// the state's BeforePaint and BeforeIdle hooks, which the store sets to
// CommitPendingInserts and StoreInTheFile), before any other database
// operation (OpenDatabase and CloseDatabase commit first) and when the
// import ends (DatabaseErrorsOnce). A row the user has seen is therefore
// committed and survives the program being killed.
//
// Its songs are kept (GlobalState::PendingInserts) until the commit
// succeeds. When a step or the commit fails, the batch is rolled back and
// its songs are stored again one by one without a transaction, so each
// song that still fails gets the usual "Can't execute the query" box and
// none is lost silently. The boxes therefore come when the batch commits.
#pragma once

class MusicDatabase;
struct GlobalState;
struct SongRecord;

// Adds `record` to the batch for `database` (the slot's connection). While
// another batch's transaction is open there (deletes), it is stored in that
// one at once instead.
void AddToBatch(GlobalState& state, MusicDatabase& database, const SongRecord& record);

// Writes and commits the batch, if any; on failure stores its songs one by
// one.
// During a long import the commits are checkpointed twice a second.
void CommitPendingInserts(GlobalState& state);

// Hands the commit rule to the shell: the state's BeforePaint runs
// CommitPendingInserts, its BeforeIdle StoreInTheFile. Called by AddToBatch
// and whenever the slot gets a connection.
void RegisterStoreHooks(GlobalState& state);

// Commits, then checkpoints what the connection wrote into the database file
// itself: the one file a backup copies then holds every committed song. For
// the moments the program may stay idle: before the main loop waits, before
// a message box, at shutdown.
void StoreInTheFile(GlobalState& state);
