// Storage for the song records of one list. An import adds a record per song,
// and a heap allocation for each was a large share of its time, so records
// are made in blocks of many, and the place of a record taken out of the list
// goes to the next one made. A record keeps its address while it lives.
#pragma once

#include <cstddef>
#include <vector>

#include "core/SongRecord.h"

class RecordPool {
public:
    RecordPool() = default;
    // Every record must have been released by then (ReleaseAll).
    ~RecordPool();
    RecordPool(const RecordPool&) = delete;
    RecordPool& operator=(const RecordPool&) = delete;
    RecordPool(RecordPool&& other) noexcept;
    RecordPool& operator=(RecordPool&& other) noexcept;

    // A new record with every field zero or empty.
    SongRecord* Make();
    // Destroys `record`, which this pool made; its place is used again.
    void Release(SongRecord* record);
    // Destroys the records in `live`, which are all those this pool made and
    // has not released, and gives every block back to the heap.
    void ReleaseAll(const std::vector<SongRecord*>& live);

private:
    // A record's place; while it holds none, a link to the next free place.
    union Slot {
        Slot* nextFree;
        alignas(SongRecord) unsigned char bytes[sizeof(SongRecord)];
    };
    struct Block {
        Slot* places;
        std::size_t count;
    };

    Slot* TakeSlot();
    void FreeBlocks();

    std::vector<Block> blocks_;
    Slot* freeList_ = nullptr;  // released places, the last released first
    Slot* unused_ = nullptr;    // the newest block's places never used yet
    Slot* blockEnd_ = nullptr;
};
