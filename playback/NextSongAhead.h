// Gapless continuation: near the end of the playing song, the engine gets
// the song that the end check will start next, in playlist order, so that
// its first sample follows the playing song's last. What the end check and
// the display do stays as it is; only the sound goes on without a break.
#pragma once

class SongList;
struct SongRecord;

// Called while `playing`, the playlist's current element, still sounds.
// The engine prepares the element after it once the end is near and drops
// it again when anything else happens to either song.
void PrepareNextInOrder(const SongList& playlist, const SongRecord& playing);
