// Cursor semantics of the song lists.
#include "core/SongList.h"

#include <algorithm>
#include <utility>

#include "engine/Engine.h"

void SongList::ReleaseRecord::operator()(SongRecord* record) const
{
    if (record->Stream != 0)
        BASS_StreamFree(record->Stream);
    delete record;
}

SongList::SongList(SongList&& other) noexcept
    : items_(std::exchange(other.items_, {})),
      current_(std::exchange(other.current_, -1)),
      saved_(std::exchange(other.saved_, {})),
      runningScan_(std::exchange(other.runningScan_, nullptr))
{
}

SongList& SongList::operator=(SongList&& other) noexcept
{
    if (this != &other) {
        // The records held so far are destroyed here and their streams freed, so pointers to them
        // end with this assignment.
        items_ = std::exchange(other.items_, {});
        current_ = std::exchange(other.current_, -1);
        saved_ = std::exchange(other.saved_, {});
        runningScan_ = std::exchange(other.runningScan_, nullptr);
    }
    return *this;
}

SongRecord* SongList::At(int32_t i) const
{
    if (i < 0 || i >= Size())
        return nullptr;
    return items_[static_cast<std::size_t>(i)].get();
}

SongRecord* SongList::Select(int32_t i)
{
    if (i < 0 || i >= Size()) {
        current_ = -1;
        return nullptr;
    }
    current_ = i;
    return Current();
}

SongRecord* SongList::First()
{
    return items_.empty() ? nullptr : Select(0);
}

SongRecord* SongList::Next()
{
    // With no current element this steps to the first: -1 + 1 is 0, which passes unless the list
    // is empty.
    if (current_ + 1 >= Size())
        return nullptr;
    ++current_;
    return Current();
}

SongRecord* SongList::Previous()
{
    if (current_ <= 0)
        return nullptr;
    --current_;
    return Current();
}

SongRecord* SongList::Add()
{
    // The cursor follows each insert, so repeated calls keep their order: from -1, three calls
    // fill places 0, 1 and 2.
    const int32_t at = current_ + 1;
    items_.insert(items_.begin() + at, std::unique_ptr<SongRecord, ReleaseRecord>(new SongRecord));
    current_ = at;
    return Current();
}

void SongList::DeleteCurrent()
{
    if (current_ < 0)
        return;
    items_.erase(items_.begin() + current_);
    // Stepping back lets a walk go on with Next: deleting 2 leaves the cursor at 1, and Next
    // reaches the former 3, now at 2.
    --current_;
}

void SongList::Clear()
{
    items_.clear();
    current_ = -1;
}

void SongList::PushPosition()
{
    // Having no current element is saved too, as nullptr, so each push has its own entry to pop.
    saved_.push_back(Current());
}

void SongList::PopPosition()
{
    if (saved_.empty())
        return;
    // Only compared by address, never read through, since the record may have been deleted after
    // the push.
    const SongRecord* saved = saved_.back();
    saved_.pop_back();
    // Stays so when nothing was current at the push or the record has left the list.
    current_ = -1;
    if (saved == nullptr)
        return;
    const auto found = std::find_if(
        items_.begin(), items_.end(),
        [saved](const auto& item) { return item.get() == saved; });
    if (found != items_.end())
        current_ = static_cast<int32_t>(found - items_.begin());
}
