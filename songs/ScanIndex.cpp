// The scan's index over its list.
#include "songs/ScanIndex.h"

#include <algorithm>

#include "core/SongList.h"

// Indexes the songs already listed, then registers itself so that AddSong reports each new one.
ScanIndex::ScanIndex(SongList& list) : list_(list), previous_(list.RunningScan())
{
    fileNames_.reserve(static_cast<std::size_t>(list.Size()));
    for (int32_t i = 0; i < list.Size(); ++i)
        Added(*list.At(i));
    list.SetRunningScan(this);
}

ScanIndex::~ScanIndex()
{
    // Scans nested on one list must end in reverse order, or a destroyed index would be put back.
    list_.SetRunningScan(previous_);
}

ScanIndex* ScanIndex::For(const SongList& list)
{
    return list.RunningScan();
}

bool ScanIndex::HasFileName(std::string_view fileName) const
{
    return fileNames_.contains(fileName);
}

bool ScanIndex::AnyLikesBelow(int32_t likes) const
{
    // False for an empty list, still at INT64_MAX; with fewest likes 3, a new 3 also gives false
    // and goes last.
    return fewestLikes_ < likes;
}

void ScanIndex::Added(const SongRecord& record)
{
    fileNames_.insert(record.FileName);
    fewestLikes_ = std::min<int64_t>(fewestLikes_, record.Likes);
}
