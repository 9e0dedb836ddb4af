// The songs an import stores form a batch: they are kept as they come and
// written to the database together, in one transaction, when the batch
// commits. One commit per batch instead of one per song is most of what an
// insert costs, and writing the rows in one go, rather than one between
// each song's other work, halves what is left.
//
// A batch is an object made where an import starts (a drop of song files, a
// folder scan). It commits when it goes and whenever the import calls
// Commit(): the import does so before it lets Qt paint (through PollOnce)
// and before it shows a box, so a row the user has seen is committed and
// survives the program being killed. While it lives it is the slot's open
// batch (GlobalState::OpenInsertBatch): closing the connection commits it
// first, and so does every statement that changes the table
// (store/MusicTable.h), which therefore finds every song added before it.
//
// Its songs are kept until the commit succeeds. When a step or the commit
// fails, the batch is rolled back and its songs are stored again one by one
// without a transaction, so each song that still fails gets the usual
// "Can't execute the query" box and none is lost silently. The boxes
// therefore come when the batch commits.
#pragma once

#include "store/PendingSongs.h"

struct GlobalState;
struct SongRecord;

class InsertBatch {
public:
    // Begins a batch on the slot. A batch already open there is committed
    // first, and is the open one again once this one has gone.
    explicit InsertBatch(GlobalState& state);
    ~InsertBatch();  // commits
    InsertBatch(const InsertBatch&) = delete;
    InsertBatch& operator=(const InsertBatch&) = delete;

    // Keeps the song for the slot's connection, opened first ("Can't open
    // database !" when that fails). While another transaction is open there
    // (a batch of deletes), the song is stored in it at once instead.
    void Add(const SongRecord& record);

    // Writes and commits the songs kept so far, if any; on failure stores
    // them one by one.
    void Commit();

private:
    GlobalState& state_;
    InsertBatch* outer_;
    PendingSongs songs_;
};

// Commits the slot's open batch, if there is one.
void CommitOpenBatch(GlobalState& state);
