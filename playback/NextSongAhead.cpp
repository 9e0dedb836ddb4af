#include "playback/NextSongAhead.h"

#include "core/SongList.h"
#include "engine/Engine.h"

void PrepareNextInOrder(const SongList& playlist, const SongRecord& playing)
{
    // The last song has no follower; one whose file could not be opened
    // (stream 0) is refused by the engine and started as ever.
    if (const SongRecord* next = playlist.At(playlist.Index() + 1))
        EngineFollowWith(playing.Stream, next->Stream);
}
