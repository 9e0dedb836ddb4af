// The library read ahead of LoadLibrary, by a worker (engine/Worker.h): the
// Music rows and the probe of every song file, started before the splash
// shows so that its one-second wait is not lost. The load itself is
// unchanged (same rows, same order, same rules and messages); it only takes
// each song's probe from here instead of reading the file again. The probes
// are the start's own: a file changed while the splash shows is shown as it
// was when the program started, as if the load had read it a second
// earlier (a stat() per song to find out doubled the time from the splash
// to the window at 100,000 songs).
//
// The threads read the table once, then probe its songs in table order at
// a lower priority than the thread that shows the windows; the load asks
// for them in the same order and probes any song no thread has started yet
// itself.
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/ProbeAhead.h"
#include "engine/Worker.h"

class LibraryPrefetch {
public:
    static constexpr unsigned DefaultThreads = 4;
    // How many probed rows the threads may keep ahead of the load: the
    // whole of any library the splash can read (a million rows take about
    // 230 MB), so that the load finds every row probed.
    static constexpr std::size_t Ahead = std::size_t{1} << 20;

    // Starts reading the table of the database file at `databasePath` (read
    // only; nothing is read when it is missing or not a library) and probing
    // its songs on `threads` threads.
    explicit LibraryPrefetch(const std::string& databasePath, unsigned threads = DefaultThreads);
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

private:
    struct Row {
        std::size_t Number = 0;
        ProbedFile Probed;
    };

    // The worker's source: the table read at the first call, then one row
    // after another.
    bool NextRow(Row& row);
    void ReadRows();
    void Probe(Row& row) const;

    const std::string databasePath_;
    std::atomic<bool> stop_{false};
    // Written by the source before rowsRead_ is set, read-only after.
    std::vector<std::string> paths_;  // every row's full path
    std::atomic<bool> rowsRead_{false};
    std::size_t nextRow_ = 0;  // the source's
    std::optional<Row> held_;  // the load's: the next row the worker handed back
    Worker<Row> worker_;       // last: its threads use everything above
};
