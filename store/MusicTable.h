// The Music table and the statements that change it. Each one takes the
// slot's connection to the file at DatabasePath() (store/DatabaseSlot.h)
// and reports failures in message boxes; none stops the program. Each
// commits the open insert batch, if any, first.
#pragma once

#include <string>

struct GlobalState;
struct SongRecord;

// Makes the database file and the Music table when nothing is at the path.
void CreateDatabase(GlobalState& state);
// Stores one song and commits it: a batch of its own (store/InsertBatch.h).
// An import adds its songs to its InsertBatch instead.
void InsertSong(GlobalState& state, const SongRecord& record);
// Deletes the rows of this song (same folder and file name).
void DeleteSongRows(GlobalState& state, const SongRecord& record);

// While one lives, the songs' deletes share one transaction on the slot's
// connection: deleting a whole library costs one commit, not one per song.
// Each delete still checks the database file and reports as DeleteSongRows
// does.
class SongDeleteBatch {
public:
    explicit SongDeleteBatch(GlobalState& state);
    ~SongDeleteBatch();  // commits
    SongDeleteBatch(const SongDeleteBatch&) = delete;
    SongDeleteBatch& operator=(const SongDeleteBatch&) = delete;

private:
    GlobalState& state_;
};
// Stores the record's Likes in the rows of this song.
void StoreLikes(GlobalState& state, const SongRecord& record);
