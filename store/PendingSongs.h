// The songs of an insert batch that are not committed yet
// (store/InsertBatch.h), kept as the values their rows are stored from,
// packed into one buffer that keeps its room from commit to commit: keeping
// a song copies its texts once and, during an import, allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/SongRecord.h"

class PendingSongs {
public:
    // One song's row. The texts of a kept song point into the buffer and
    // last until the next Add or Clear; those of RowOf into the record.
    struct Row {
        std::string_view FileName, FolderPath, Format, Title, Artist, Album, Year, Comment;
        int32_t Likes = 0;
        int32_t Genre = 0;
    };
    static Row RowOf(const SongRecord& record);

    void Add(const SongRecord& record);
    bool Empty() const { return count_ == 0; }
    std::size_t Size() const { return count_; }
    // Forgets the songs; the buffer's room stays unless it grew large.
    void Clear();

    // Calls `take` with each song's row, in the order they were added.
    template <typename Take>
    void ForEach(Take&& take) const
    {
        std::size_t at = 0;
        for (std::size_t i = 0; i < count_; ++i)
            take(RowAt(at));
    }

private:
    void AddText(std::string_view text);
    void AddNumber(int32_t number);
    // The row that starts at `at`; moves `at` past it.
    Row RowAt(std::size_t& at) const;

    std::string buffer_;
    std::size_t count_ = 0;
};
