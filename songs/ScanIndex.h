// What a folder scan asks of its list for every file it meets, answered
// without walking the list: is this file name already in it, and does any
// song have fewer likes than a new one. Built once when the scan starts and
// kept in step by AddSong while the scan runs; nothing else changes the list
// meanwhile, because no handler runs during a scan.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <string_view>
#include <unordered_set>

class SongList;
struct SongRecord;

class ScanIndex {
public:
    // Indexes `list` and makes itself the list's running scan, the index
    // AddSong keeps for that list, until it is destroyed.
    explicit ScanIndex(SongList& list);
    ~ScanIndex();
    ScanIndex(const ScanIndex&) = delete;
    ScanIndex& operator=(const ScanIndex&) = delete;

    // The index kept for `list`, or nullptr when no scan runs on it.
    static ScanIndex* For(const SongList& list);

    bool HasFileName(std::string_view fileName) const;
    // True when some song of the list has fewer likes than `likes`.
    bool AnyLikesBelow(int32_t likes) const;
    // A record just added to the list; its FileName must stay unchanged while
    // the index lives (records never move, so the text can be referred to).
    void Added(const SongRecord& record);

private:
    SongList& list_;
    ScanIndex* previous_;  // the list's running scan before this one
    // The set's nodes live in a few large blocks of their own, freed with
    // the index: one small block per song, in among the records the scan
    // adds, would leave pages behind that hold a record or two.
    std::pmr::monotonic_buffer_resource nodes_;
    std::pmr::unordered_set<std::string_view> fileNames_{&nodes_};  // views of the records' FileName
    int64_t fewestLikes_ = INT64_MAX;
};
