// A list view as the layers below the window use it: the library load and
// AddSong write a song's row, the next-song choice brings the playing row
// into view. The window's list views implement it; everything else about a
// view is the window's business.
#pragma once

#include <cstdint>

struct SongRecord;

class SongRows {
public:
    // Writes `song` as row `position` (at or past the end appends), with its
    // running number when `numbered` and the extended fields when
    // `extended`, in the lists' row colours.
    virtual void AddSongRow(const SongRecord& song, int32_t position, bool extended,
                            bool numbered) = 0;
    // Makes `row` the top visible row (row 0 does not scroll) and selects it.
    virtual void ScrollRowToTopAndSelect(int32_t row) = 0;

protected:
    ~SongRows() = default;
};
