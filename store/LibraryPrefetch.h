// The library read ahead of LoadLibrary, by a worker (engine/Worker.h): the
// Music rows and the probe of every song file, started before the splash
// shows so that its one-second wait is not lost. The load itself is
// unchanged (same rows, same order, same rules and messages); it only takes
// each song's probe from here instead of reading the file again.
//
// The probes come from the probe cache (store/ProbeCache.h) wherever it
// knows the file and a stat() finds the file's stamp unchanged: a start then
// reads no song file, which on a cold disk is most of its time. Only the
// files the cache does not know, or whose stamp changed, are probed. The
// probes and stamps are the start's own: a file changed while the splash
// shows is shown as it was when the program started, as if the load had
// read it a second earlier.
//
// The threads read the table and the cache once, then look at its songs in
// table order, a batch of rows at a time (a stat() is too short a piece of
// work to hand over alone), at a lower priority than the thread that shows
// the windows; the load asks for them in the same order and looks at any
// song of a batch no thread has started yet itself. After the load the cache is written again from
// the load's songs when it changed (SaveProbeCache).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ProbeAhead.h"
#include "engine/Worker.h"
#include "store/ProbeCache.h"
#include "store/ProbeCacheRewrite.h"

// A row of the table as the read-ahead looked at it. Small, as every row of
// the library waits in one until the load takes it: the probe itself stays
// in the cache's record when that is current.
struct PrefetchedRow {
    bool Looked = false;                  // false: no thread had started it
    bool Current = false;                 // the file is as Cached found it
    const CachedProbe* Cached = nullptr;  // the cache's record of the file
    std::unique_ptr<ProbedFile> Probed;   // a probe made afresh
};

// The rows a thread looks at in one go.
struct PrefetchedBatch {
    std::size_t First = 0;  // the number of its first row
    std::vector<PrefetchedRow> Rows;
};

class LibraryPrefetch {
public:
    // A stat() waits for the disk when cold: many of them at once. 100,000
    // songs after the page cache was dropped: 4 threads look at them in
    // 0.38-0.46 s, 8 in 0.24-0.30 s, 16 in 0.18-0.24 s, 32 in 0.18-0.21 s;
    // without a cache, 4 threads probe them in 2.8-3.1 s, 16 in 1.4-1.5 s.
    static constexpr unsigned DefaultThreads = 16;
    // How many rows the threads may keep ahead of the load: the whole of
    // any library the splash can read (a million rows take about 25 MB when
    // the cache serves them, 230 MB when they are probed), so that the load
    // finds every row looked at.
    static constexpr std::size_t Ahead = std::size_t{1} << 20;
    static constexpr std::size_t BatchRows = 64;

    // Starts reading the table of the database file at `databasePath` (read
    // only; nothing is read when it is missing or not a library) and the
    // probe cache at `cachePath` (none when empty), and looking at its songs
    // on `threads` threads.
    explicit LibraryPrefetch(const std::string& databasePath, unsigned threads = DefaultThreads,
                             const std::string& cachePath = ProbeCachePath());
    // Stops the threads (each finishes the song in hand) and waits for them.
    ~LibraryPrefetch();
    LibraryPrefetch(const LibraryPrefetch&) = delete;
    LibraryPrefetch& operator=(const LibraryPrefetch&) = delete;

    // Waits until the table has been read and the prefetch's own database
    // connection is closed; from then on it never touches the database.
    void WaitUntilRowsRead() const;
    // Whether the table has been read, without waiting.
    bool RowsRead() const { return rowsRead_.load(std::memory_order_acquire); }
    // Rows read from the table (after WaitUntilRowsRead).
    std::size_t RowCount() const { return paths_.size(); }

    // Waits until the threads have probed every row, or as many as they may
    // keep ahead (tests use it to know what Take will find).
    void WaitUntilProbed();

    // The probe of the song in table row `row` (from 0, asked in rising
    // order), when that row named `fullPath` and a thread has probed it;
    // nothing otherwise, and the caller probes the file itself. From one
    // thread only.
    std::optional<ProbeResult> Take(std::size_t row, const std::string& fullPath);
    // The song of row `row`, just taken, is gone from the library.
    void Forget(std::size_t row);
    // Once the load has taken every row: writes the probe cache again from
    // the load's songs, when it changed. Nothing when the load's rows were
    // not the ones read here.
    void SaveProbeCache();

private:
    using Row = PrefetchedRow;
    using Batch = PrefetchedBatch;

    // The worker's source: the table and the cache read at the first call,
    // then one batch of rows after another.
    bool NextBatch(Batch& batch);
    void ReadRows();
    void Work(Batch& batch) const;
    // Row `number`: the cache's probe while the file is as it was then,
    // else a probe.
    void Look(std::size_t number, Row& row) const;
    // What the load keeps of the row for the cache written after it.
    void KeepForCache(std::size_t number, const Row& row);

    const std::string databasePath_;
    const std::string cachePath_;
    std::atomic<bool> stop_{false};
    // Written by the source before rowsRead_ is set, read-only after.
    std::vector<std::string> paths_;  // every row's full path
    std::unique_ptr<ProbeCacheFile> cache_;
    std::atomic<bool> rowsRead_{false};
    std::size_t nextRow_ = 0;  // the source's
    // The load's:
    std::optional<Batch> held_;  // the batch the worker handed back last
    std::optional<ProbeCacheRewrite> rewrite_;
    std::size_t asked_ = 0;        // rows asked for
    bool rowsDiffer_ = false;      // a row asked for was not the row read here
    std::size_t keptRow_ = SIZE_MAX;  // the row kept for the cache last
    Worker<Batch> worker_;  // last: its threads use everything above
};
