// An ordered list of songs with a cursor that marks at most one element as
// the current one. Callers walk or select the cursor and then read or write
// the current element's fields, as the library and the playlist both do.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/SongRecord.h"

class ScanIndex;

class SongList {
public:
    SongList() = default;
    SongList(const SongList&) = delete;
    SongList& operator=(const SongList&) = delete;
    // The records stay where they are and now belong to the new list.
    SongList(SongList&& other) noexcept;
    SongList& operator=(SongList&& other) noexcept;

    int32_t Size() const { return static_cast<int32_t>(items_.size()); }
    // Position of the current element; -1 when none is current.
    int32_t Index() const { return current_; }
    // The current element, or nullptr.
    SongRecord* Current() { return current_ < 0 ? nullptr : items_[current_].get(); }
    // Element i without moving the cursor, or nullptr when out of range.
    SongRecord* At(int32_t i) const;

    SongRecord* Select(int32_t i);  // out of range: no current element afterwards
    SongRecord* First();
    SongRecord* Next();      // at the last element: nullptr, cursor stays
    SongRecord* Previous();  // at the first element: nullptr, cursor stays
    void Reset() { current_ = -1; }
    // Inserts a new record after the current element (at the front when none
    // is current) and makes it current.
    SongRecord* Add();
    // Removes the current element; the one before it becomes current (none
    // when the first was removed). A removed record's stream is released
    // with it, here and in Clear: the record is the stream's only holder.
    void DeleteCurrent();
    void Clear();
    void PushPosition();
    void PopPosition();

    // The index a running folder scan keeps over this list (songs/ScanIndex),
    // or nullptr when none runs; kept here so that the list's owner owns it.
    ScanIndex* RunningScan() const { return runningScan_; }
    void SetRunningScan(ScanIndex* index) { runningScan_ = index; }

private:
    struct ReleaseRecord {
        void operator()(SongRecord* record) const;  // frees its stream, then it
    };
    // Each record on its own, so that it never moves: other code keeps
    // pointers to records.
    std::vector<std::unique_ptr<SongRecord, ReleaseRecord>> items_;
    int32_t current_ = -1;
    // Saved positions remember the element itself, so they survive inserts.
    std::vector<const SongRecord*> saved_;
    ScanIndex* runningScan_ = nullptr;
};
