// The library read ahead of LoadLibrary, on worker threads: the Music rows
// and the probe of every song file, started before the splash shows so that
// its one-second wait is not lost. The load itself is unchanged (same rows,
// same order, same rules and messages); it only takes each song's probe from
// here instead of reading the file again, and only while the file is still
// the one that was probed.
//
// The workers take the songs in table order, at a lower priority than the
// thread that shows the windows; the load asks for them in the same order
// and probes any song no worker has finished yet itself.
//
// A probe is handed over only while its file is unchanged. The load could
// check that itself (a stat per song), but once the splash has gone the
// workers check every probed file again while the window is being built,
// so that the load needs to look only at the files they have not reached.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/ProbeAhead.h"

class LibraryPrefetch {
public:
    static constexpr unsigned DefaultThreads = 4;

    // Starts reading the table of the database file at `databasePath` (read
    // only; nothing is read when it is missing or not a library) and probing
    // its songs on `threads` threads.
    explicit LibraryPrefetch(const std::string& databasePath, unsigned threads = DefaultThreads);
    // Stops the workers (each finishes the song in hand) and waits for them.
    ~LibraryPrefetch();
    LibraryPrefetch(const LibraryPrefetch&) = delete;
    LibraryPrefetch& operator=(const LibraryPrefetch&) = delete;

    // Waits until the table has been read and the prefetch's own database
    // connection is closed; from then on it never touches the database.
    void WaitUntilRowsRead() const;
    // Whether the table has been read, without waiting.
    bool RowsRead() const { return rowsRead_.load(std::memory_order_acquire); }

    // From now on a probe counts as current only when its file is found
    // unchanged after this call: the workers stamp every probed file once
    // more, in table order, and a probe made from here on is current as it
    // is. Take checks any file the workers have not rechecked itself.
    void Recheck();

    // Wait until the workers have probed every row, or rechecked every
    // probe after Recheck (tests use them to know what Take will find).
    void WaitUntilProbed() const;
    void WaitUntilRechecked() const;

    // Rows read from the table (after WaitUntilRowsRead).
    std::size_t RowCount() const { return offsets_.empty() ? 0 : offsets_.size() - 1; }

    // The probe of the song in table row `row` (from 0), when that row named
    // `fullPath`, a worker has probed it and the file is still as it was
    // then; nothing otherwise, and the caller probes the file itself. From
    // one thread only.
    std::optional<ProbeResult> Take(std::size_t row, const std::string& fullPath);

private:
    // Done: probed, to be checked before use. Current: probed and found
    // unchanged after Recheck. Changed: found changed by the recheck.
    enum SlotState : int { Waiting, Probing, Done, Rechecking, Current, Changed, TakenByLoad };
    struct Slot {
        std::atomic<int> State{Waiting};
        ProbedFile Probed;
    };

    void ReadRows(const std::string& databasePath);
    void Work(bool readsRows, const std::string& databasePath);
    void ProbeRows();
    void RecheckRows();
    static void WaitUntilAtLeast(const std::atomic<std::size_t>& count, std::size_t target);
    std::string_view PathOf(std::size_t row) const;

    // Written by the reading thread before rowsRead_ is set, read-only after.
    std::string paths_;                 // every row's full path, back to back
    std::vector<std::size_t> offsets_;  // row i is paths_[offsets_[i], offsets_[i + 1])
    std::unique_ptr<Slot[]> slots_;

    std::atomic<bool> rowsRead_{false};
    std::atomic<std::size_t> next_{0};    // the next row a worker probes
    std::atomic<std::size_t> probed_{0};  // rows the workers are through with
    std::atomic<bool> recheck_{false};
    std::atomic<std::size_t> nextRecheck_{0};  // the next row a worker rechecks
    std::atomic<std::size_t> rechecked_{0};
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};
