// The scan's index over its list.
#include "songs/ScanIndex.h"

#include <algorithm>

#include "core/SongList.h"

namespace {

// Scans do not nest across lists in practice; a short chain keeps it general.
ScanIndex* active = nullptr;

}  // namespace

ScanIndex::ScanIndex(const SongList& list) : list_(list), previous_(active)
{
    fileNames_.reserve(static_cast<std::size_t>(list.Size()) * 2 + 1024);
    for (int32_t i = 0; i < list.Size(); ++i)
        Added(*list.At(i));
    active = this;
}

ScanIndex::~ScanIndex()
{
    active = previous_;
}

ScanIndex* ScanIndex::For(const SongList& list)
{
    for (ScanIndex* index = active; index != nullptr; index = index->previous_)
        if (&index->list_ == &list)
            return index;
    return nullptr;
}

bool ScanIndex::HasFileName(std::string_view fileName) const
{
    return fileNames_.contains(fileName);
}

bool ScanIndex::AnyLikesBelow(int32_t likes) const
{
    return fewestLikes_ < likes;
}

void ScanIndex::Added(const SongRecord& record)
{
    fileNames_.insert(record.FileName);
    fewestLikes_ = std::min<int64_t>(fewestLikes_, record.Likes);
}
