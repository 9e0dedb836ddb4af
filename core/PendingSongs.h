// The songs stored in an insert batch that has not committed yet, kept so
// that a failed batch can store them again one by one (store/InsertBatch.h).
// Only what a stored row is made of is kept, packed into one buffer that
// keeps its room from batch to batch: keeping a song copies its texts once
// and, during an import, allocates nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/SongRecord.h"

class PendingSongs {
public:
    void Add(const SongRecord& record);
    bool Empty() const { return count_ == 0; }
    std::size_t Size() const { return count_; }
    // Forgets the songs; the buffer's room stays unless it grew large.
    void Clear();
    // The songs in the order they were added, as records holding the fields
    // a row is stored from (the rest left as a new record has them).
    std::vector<SongRecord> Records() const;

private:
    void AddText(std::string_view text);
    void AddNumber(int32_t number);

    std::string buffer_;
    std::size_t count_ = 0;
};
