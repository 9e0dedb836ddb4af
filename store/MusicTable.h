// The Music table and the statements that change it. Every operation opens
// the database at DatabasePath() anew into the one connection slot and
// reports failures in message boxes; none stops the program.
#pragma once

#include <string>

struct GlobalState;
struct SongRecord;

// Makes the database file and the Music table when nothing is at the path.
void CreateDatabase(GlobalState& state);
// Stores the song in the open insert batch (store/InsertBatch.h). A failure
// shows its box at once or, at the latest, when the batch is committed.
void InsertSong(GlobalState& state, const SongRecord& record);
// Deletes the rows of this song (same folder and file name).
void DeleteSongRows(GlobalState& state, const SongRecord& record);

// While one lives, the songs' deletes share one transaction on the slot's
// connection: deleting a whole library costs one commit, not one per song.
// Each delete still opens the database and reports as DeleteSongRows does.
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
